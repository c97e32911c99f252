#pragma once
// The frame set of a frame-mode run ("AviBitMap00001.bmp"... and "Info.txt"), the AVI writer
// over it and the decoder of the player. FFmpeg does the container and the codecs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Messages.h"

namespace zx::movies {

using zx::AviCodecChoice;
using zx::AviCodecOffer;

struct AviResult {
  bool ok = false;
  std::string message;  // why it failed, naming the file and the step
};

// folder + name of every "*.bmp" in folder (which ends with a separator), sorted by name.
std::vector<std::string> ListFrameFiles(const std::string& folder);

// The codecs of the dialog whose encoders this FFmpeg has, "DIB " first.
std::vector<AviCodecOffer> AvailableAviCodecs();

// Writes the frames as one AVI video stream at framesPerSecond (1..100). The file is written
// beside outputPath under a temporary name and renamed over it after the last frame, so a
// failure leaves an earlier file as it was.
AviResult WriteAviFromFrames(const std::string& outputPath, const std::vector<std::string>& frames,
                             int framesPerSecond, const AviCodecChoice& codec);

// The header of a frame file: a 24-bit BI_RGB bitmap whose offset and image-size fields
// locate the pixel rows (bottom-up, padded to 4 bytes).
struct FrameHeader {
  int width = 0;
  int height = 0;
  std::uint32_t pixelOffset = 0;
  std::uint32_t imageSize = 0;
  std::size_t rowBytes() const { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }
};
// Reads the header from the start of a file of `size` bytes; an error says what is wrong.
std::optional<FrameHeader> ReadFrameHeader(const std::uint8_t* data, std::size_t size,
                                           std::string& error);

// Lines 1 to 5 of "Info.txt".
struct FrameInfo {
  std::string aviName;
  int frameCount = 0;
  int frameWidth = 0;
  int frameHeight = 0;
  int infoNumber = 0;
};
// Parses the text of "Info.txt"; a line 2 to 5 without an integer gives an error naming it.
std::optional<FrameInfo> ParseFrameInfo(std::string_view text, std::string& error);
std::optional<FrameInfo> ReadFrameInfo(const std::string& path, std::string& error);

// The player's decoder: every frame of the file's first video stream as RGB rows from the top.
class AviDecoder {
 public:
  AviDecoder();
  ~AviDecoder();
  AviDecoder(const AviDecoder&) = delete;
  AviDecoder& operator=(const AviDecoder&) = delete;
  AviDecoder(AviDecoder&&) noexcept = default;
  AviDecoder& operator=(AviDecoder&&) noexcept = default;

  // Decodes the whole file; on failure the decoder keeps what it held and error names the file.
  bool Open(const std::string& path, std::string& error);
  bool isOpen() const { return !frames_.empty(); }
  int frameCount() const { return static_cast<int>(frames_.size()); }
  double framesPerSecond() const { return rate_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Frame i (0-based) as width × height × 3 bytes, red first.
  const std::vector<std::uint8_t>& Frame(int i) const;

 private:
  std::vector<std::vector<std::uint8_t>> frames_;
  double rate_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace zx::movies
