// Writing 100 frames of 500 x 500 pixels as AVI with each codec, beside ffmpeg's own encoding
// of the same frame files with the same encoder and settings ("ffmpeg -framerate 10 -i
// AviBitMap%05d.bmp ..."), timed in the same run. Prints the best of three for each.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "movies/AviWriter.h"
#include "platform/ImageFiles.h"

namespace {

// A shaded sphere that turns across the frames, on a gradient.
std::vector<std::uint8_t> Frame(int side, int k) {
  // Three bytes a pixel, row after row, so pixel (x, y) starts at (y * side + x) * 3. The cast
  // comes first so that the whole product is worked out in std::size_t.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(side) * side * 3);
  // 0.0628 is about a hundredth of a full turn, so 100 frames take the sphere once round. At side
  // 500 its centre circles at 125 pixels from the middle and its radius is 100, so it reaches 225
  // of the 250 pixels to the border and is not cut off.
  const double a = k * 0.0628, cx = side * (0.5 + 0.25 * std::cos(a)), cy = side * (0.5 + 0.25 * std::sin(a));
  const double r = side * 0.2;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      // The edge is blended over two pixels: with r = 100, a distance of 98 gives in = 1, 99 gives
      // 0.5 and 100 gives 0. The shade falls from 1 at the centre to 0.4 at the rim. Both parts of
      // each mix stay below 256, so the casts to bytes cannot overflow.
      const double in = std::clamp((r - d) / 2.0, 0.0, 1.0), shade = 1 - 0.6 * std::min(d / r, 1.0);
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * side + x) * 3];
      p[0] = static_cast<std::uint8_t>(in * 230 * shade + (1 - in) * (20 + 60.0 * y / side));
      p[1] = static_cast<std::uint8_t>(in * 80 * shade + (1 - in) * (20 + 60.0 * x / side));
      p[2] = static_cast<std::uint8_t>(in * 40 * shade + (1 - in) * 90);
    }
  return rgb;
}

// The minimum is kept because other work on the machine can only lengthen a run. The start value
// lies above any real time, so the first run replaces it.
template <typename F>
double BestOfThree(F&& run) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main() {
  constexpr int kFrames = 100, kSide = 500;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zx_avi_bench";
  // The early returns below leave the folder behind, so its old files are removed before new
  // frames are written.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "Temp");
  // The closing slash is needed because the file names are appended as plain text.
  const std::string temp = (folder / "Temp").string() + "/";
  for (int i = 1; i <= kFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "AviBitMap%05d.bmp", i);
    if (!zx::WriteBmpFile(temp + name, kSide, kSide, Frame(kSide, i))) return 1;
  }
  const std::vector<std::string> frames = zx::movies::ListFrameFiles(temp);
  // Quality 75: qscale 9 and crf 12.75; the encoders' own key-frame intervals; no B-frames.
  const struct {
    // A code has four characters, so the space in "DIB " belongs to it.
    const char* fourcc;
    const char* ffmpeg;
  } codecs[] = {
      {"DIB ", "-c:v rawvideo -pix_fmt bgr24"},
      {"MJPG", "-c:v mjpeg -pix_fmt yuvj420p -q:v 9"},
      {"FMP4", "-c:v mpeg4 -vtag FMP4 -pix_fmt yuv420p -q:v 9 -bf 0"},
      {"H264", "-c:v libx264 -pix_fmt yuv420p -crf 12.75 -bf 0"},
  };
  std::printf("%d frames of %d x %d px, best of 3\n%-6s %10s %10s %8s %12s %12s\n", kFrames, kSide,
              kSide, "codec", "ours s", "ffmpeg s", "ratio", "ours bytes", "ffmpeg bytes");
  for (const auto& c : codecs) {
    zx::AviCodecChoice choice;
    choice.fourcc = c.fourcc;
    const std::string ours = (folder / "ours.avi").string(), theirs = (folder / "ffmpeg.avi").string();
    bool ok = true;
    // After a failure the && skips the remaining runs; their times mean nothing then, and ok is
    // tested before anything is printed.
    const double tOurs = BestOfThree([&] { ok = ok && zx::movies::WriteAviFromFrames(ours, frames, 10, choice).ok; });
    // The option -y lets the second and third run overwrite the file without a question. The time
    // of ffmpeg includes starting the shell and the process.
    const std::string command = "ffmpeg -v error -y -framerate 10 -i '" + temp + "AviBitMap%05d.bmp' " +
                                c.ffmpeg + " '" + theirs + "'";
    const double tFfmpeg = BestOfThree([&] { ok = ok && std::system(command.c_str()) == 0; });
    if (!ok) return 1;
    std::printf("%-6s %10.3f %10.3f %8.2f %12ju %12ju\n", c.fourcc, tOurs, tFfmpeg, tOurs / tFfmpeg,
                static_cast<std::uintmax_t>(std::filesystem::file_size(ours)),
                static_cast<std::uintmax_t>(std::filesystem::file_size(theirs)));
  }
  std::filesystem::remove_all(folder);
  return 0;
}
