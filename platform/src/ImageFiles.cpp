/*
 * Turns 24-bit pixel buffers into BMP, JPEG and GIF files. The file writers check the buffer
 * against the picture size, build the complete file in a byte vector and hand it to WriteBytes, so
 * a failed encoding leaves the target path untouched. The BMP is laid out by hand, while libjpeg
 * and giflib do the other two and deliver their output to memory. The JPEG encoder can also be
 * called alone, for bytes instead of a file, with either channel order and an error message.
 */
#include "platform/ImageFiles.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gif_lib.h>
#include <jpeglib.h>

namespace zx {

namespace {

// The buffer must hold exactly three bytes a pixel with no row padding: 2 x 2 needs 12. The signs
// are tested first because a negative size would turn into a huge std::size_t.
bool Valid(int width, int height, const std::vector<std::uint8_t>& rgb) {
  return width > 0 && height > 0 &&
         rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a full disk may show in the stream state only after
  // this call.
  out.close();
  if (out) return true;
  // The error_code form does not throw if the incomplete file can't be removed; the result is
  // false either way.
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return false;
}

// Low byte first, as BMP wants it: 0x1234 is stored as 34 12.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// base has to stay the first member: libjpeg knows only the address of base, and JpegErrorExit
// casts it back to the whole struct.
struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// The library's error exit ends the process; here it jumps back with the library's message.
void JpegErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  // libjpeg requires that an error exit does not return, so control goes to the setjmp in
  // EncodeJpeg, which then sees 1.
  std::longjmp(err->jump, 1);
}
// Keeps the library from printing its messages to stderr.
void JpegNoOutput(j_common_ptr) {}

// Only plain objects live between setjmp and longjmp.
bool EncodeJpeg(int width, int height, const std::uint8_t* pixels, bool bgr,
                unsigned char** buffer, unsigned long* length, JpegError* err) {
  jpeg_compress_struct info;
  jpeg_std_error(&err->base);
  err->base.error_exit = JpegErrorExit;
  err->base.output_message = JpegNoOutput;
  err->message[0] = '\0';
  info.err = &err->base;
  // The direct call gives 0 and goes on; a library error below comes back here with 1. It must
  // stand before the first call that can fail, or the jump would have no valid target.
  if (setjmp(err->jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // With a null buffer and zero length the library allocates the output itself with malloc.
  jpeg_mem_dest(&info, buffer, length);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  // The blue-first input format is an extension of libjpeg-turbo; it spares a swapped copy of the
  // rows.
  info.in_color_space = bgr ? JCS_EXT_BGR : JCS_RGB;
  // The defaults depend on in_color_space, so it is set before. No quality is set afterwards,
  // which leaves the library's default.
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  while (info.next_scanline < info.image_height) {
    // The library advances next_scanline itself. With a width of 10 the stride is 30, and row 5
    // starts at byte 150.
    JSAMPROW row[1] = {const_cast<JSAMPLE*>(pixels + info.next_scanline * stride)};
    jpeg_write_scanlines(&info, row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// Write callback of giflib: UserData is the vector given to EGifOpen. Returning a count other than
// length would be taken as a write error.
int CollectGif(GifFileType* file, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(file->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

}  // namespace

bool WriteBmpFile(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgb) {
  if (!Valid(width, height, rgb)) return false;
  // BMP rows are padded to a multiple of four bytes: width 5 gives 15 and is rounded to 16, width
  // 4 stays at 12.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  const std::size_t pixels = stride * static_cast<std::size_t>(height);
  // The size field in the header has 32 bits, and the 54 header bytes count towards it.
  if (pixels + 54 > 0xFFFFFFFFu) return false;
  std::vector<std::uint8_t> b;
  b.reserve(pixels + 54);
  // File header of 14 bytes: signature, total size, a reserved zero and the offset of the pixels.
  // A 1 x 1 picture gives 4 + 54 = 58 bytes.
  b.push_back('B');
  b.push_back('M');
  Put32(b, static_cast<std::uint32_t>(pixels + 54));
  Put32(b, 0);
  Put32(b, 54);
  // Info header of 40 bytes. A positive height declares the rows as stored from the bottom, which
  // the loop below must match.
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, static_cast<std::uint32_t>(pixels));
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  // Rows from the bottom, blue first.
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* row = rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      b.push_back(row[x * 3 + 2]);
      b.push_back(row[x * 3 + 1]);
      b.push_back(row[x * 3]);
    }
    for (std::size_t pad = static_cast<std::size_t>(width) * 3; pad < stride; ++pad) b.push_back(0);
  }
  return WriteBytes(path, b);
}

// The length of pixels can't be checked here: the caller must supply width * height * 3 bytes
// without row padding. On failure out keeps its old content, and on success message does.
bool EncodeJpegBytes(int width, int height, const std::uint8_t* pixels, bool bgr,
                     std::vector<std::uint8_t>& out, std::string& message) {
  if (width <= 0 || height <= 0 || !pixels) {
    message = "Empty picture";
    return false;
  }
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  JpegError err;
  const bool ok = EncodeJpeg(width, height, pixels, bgr, &buffer, &length, &err);
  if (ok && buffer) out.assign(buffer, buffer + length);
  if (!ok) message = err.message;
  std::free(buffer);
  return ok;
}

bool WriteJpegFile(const std::string& path, int width, int height,
                   const std::vector<std::uint8_t>& rgb) {
  if (!Valid(width, height, rgb)) return false;
  std::vector<std::uint8_t> bytes;
  std::string message;
  return EncodeJpegBytes(width, height, rgb.data(), false, bytes, message) &&
         WriteBytes(path, bytes);
}

bool WriteGifFile(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgb) {
  // GIF stores its dimensions in 16 bits.
  if (!Valid(width, height, rgb) || width > 0xFFFF || height > 0xFFFF) return false;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The quantizer takes the channels as separate planes and fills indices with one palette index a
  // pixel.
  std::vector<GifByteType> red(n), green(n), blue(n), indices(n);
  for (std::size_t i = 0; i < n; ++i) {
    red[i] = rgb[i * 3];
    green[i] = rgb[i * 3 + 1];
    blue[i] = rgb[i * 3 + 2];
  }
  int colours = 256;
  // Entries that stay zero are still zero after the stretch below, (0 * 255 + 124) / 248 = 0,
  // while 248 becomes 255 and 128 becomes 132.
  GifColorType palette[256] = {};
  if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &colours,
                        red.data(), green.data(), blue.data(), indices.data(),
                        palette) == GIF_ERROR)
    return false;
  // The quantizer works on five bits a channel and gives each colour back as its top five
  // bits (white comes out as 248): stretch 0..248 back onto 0..255.
  for (GifColorType& c : palette)
    for (GifByteType* v : {&c.Red, &c.Green, &c.Blue})
      *v = static_cast<GifByteType>(std::min(255, (*v * 255 + 124) / 248));
  ColorMapObject* map = GifMakeMapObject(256, palette);
  if (!map) return false;
  std::vector<std::uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, CollectGif, &error);
  bool ok = gif != nullptr;
  if (ok) {
    // The null colour map makes the image use the global one from the screen descriptor.
    ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR &&
         EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < height; ++y)
      ok = EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * width, width) !=
           GIF_ERROR;
    // The close stands left of && so that it runs after a failed step too; it writes the trailer
    // and releases gif.
    ok = EGifCloseFile(gif, &error) != GIF_ERROR && ok;
  }
  GifFreeMapObject(map);
  return ok && WriteBytes(path, bytes);
}

}  // namespace zx
