#include "viewercommon/PictureFile.h"

#include <algorithm>
#include <filesystem>

#include "platform/ImageFiles.h"
#include "platform/Messages.h"

namespace zx {

std::vector<std::uint8_t> PackedRgb(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  const auto row = static_cast<std::size_t>(rgb.width()) * 3;
  std::vector<std::uint8_t> out(row * static_cast<std::size_t>(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y)
    std::copy_n(rgb.constScanLine(y), row, out.data() + row * static_cast<std::size_t>(y));
  return out;
}

bool WritePicture(const QImage& picture, const std::string& path, kit::PictureFormat format) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const std::vector<std::uint8_t> rgb = PackedRgb(picture);
  bool ok = false;
  switch (format) {
    case kit::PictureFormat::Bmp: ok = WriteBmpFile(path, picture.width(), picture.height(), rgb); break;
    case kit::PictureFormat::Jpeg: ok = WriteJpegFile(path, picture.width(), picture.height(), rgb); break;
    case kit::PictureFormat::Gif: ok = WriteGifFile(path, picture.width(), picture.height(), rgb); break;
  }
  if (!ok) ShowError("Cannot create file " + path);
  return ok;
}

}  // namespace zx
