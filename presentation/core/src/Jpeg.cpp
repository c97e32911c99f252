// JPEG through libjpeg (the encoder is the platform's). The library's error exit ends the
// process; here it jumps back to the call, which frees the library's state and reports the
// library's message.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/ImageFiles.h"
#include "presentation/Image.h"

namespace zx {

namespace {

constexpr unsigned long long kMaxJpegPixels = 1ull << 26;

// base must stay the first member: libjpeg hands back a pointer to it, which JumpOnError casts to
// the whole structure.
struct ErrorJump {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return. The text is formatted before the jump, while the
// library's error state is still at hand.
void JumpOnError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorJump*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

// Keeps libjpeg from printing to stderr. Warnings are dropped this way and decoding goes on.
void NoOutput(j_common_ptr) {}

void InstallErrorJump(ErrorJump& err) {
  jpeg_std_error(&err.base);
  err.base.error_exit = JumpOnError;
  err.base.output_message = NoOutput;
  err.message[0] = '\0';
}

// Only plain objects live in the frames between setjmp and longjmp.
bool Decode(const std::uint8_t* data, std::size_t size, Image24* image, ErrorJump* err) {
  jpeg_decompress_struct info;
  info.err = &err->base;
  // Returns 0 when set and nonzero after a jump. It must be set before the first library call that
  // can fail, or the jump would have no target.
  if (setjmp(err->jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Must follow jpeg_read_header, which sets its own default output colour space.
  info.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&info);
  // Checked before the image is allocated; 8192 x 8192 is exactly the limit and still passes.
  if (static_cast<unsigned long long>(info.output_width) * info.output_height > kMaxJpegPixels) {
    std::snprintf(err->message, sizeof err->message, "JPEG image too large");
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  *image = Image24(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  // jpeg_read_scanlines advances output_scanline, so the row pointer is taken before the call.
  while (info.output_scanline < info.output_height) {
    std::uint8_t* row = image->Row(static_cast<int>(info.output_scanline));
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&info, rows, 1);
    // libjpeg delivers red first, Image24 keeps blue first.
    for (std::size_t i = 0; i < image->Stride(); i += 3) std::swap(row[i], row[i + 2]);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

ImageResult DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  ImageResult r;
  if (size == 0) {
    r.message = "Empty JPEG file";
    return r;
  }
  ErrorJump err;
  InstallErrorJump(err);
  r.ok = Decode(data, size, &r.image, &err);
  if (!r.ok) {
    r.message = err.message;
    // An error midway leaves a partly filled image, which is discarded so that a failed result
    // carries no pixels.
    r.image = Image24();
  }
  return r;
}

bool EncodeJpeg(const Image24& image, std::vector<std::uint8_t>& out, std::string& message) {
  if (image.Empty()) {
    message = "Empty picture";
    return false;
  }
  return EncodeJpegBytes(image.Width(), image.Height(), image.Row(0), true, out, message);
}

}  // namespace zx
