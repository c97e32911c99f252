/*
 * Writes pictures as BMP, JPEG or GIF files, asks for a file name and sends a square picture to
 * the printer or a file. The output functions end in WritePicture, which packs the pixels and
 * reports a failure to the user, so callers only need the result.
 */
#include "viewercommon/PictureFile.h"

#include <algorithm>
#include <filesystem>

#include "platform/BusyCursor.h"
#include "platform/ImageFiles.h"
#include "platform/Messages.h"
#include "platform/qt/PagePrinter.h"

namespace zx {

// QImage pads each row to a multiple of four bytes: a width of 5 takes 15 bytes of pixels but 16
// in memory. Copying row by row leaves the padding out.
std::vector<std::uint8_t> PackedRgb(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  const auto row = static_cast<std::size_t>(rgb.width()) * 3;
  std::vector<std::uint8_t> out(row * static_cast<std::size_t>(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y)
    std::copy_n(rgb.constScanLine(y), row, out.data() + row * static_cast<std::size_t>(y));
  return out;
}

bool WritePicture(const QImage& picture, const std::string& path, kit::PictureFormat format, bool makeFolder) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // An error here is not reported by itself; if the folder is missing, the write below fails and
  // shows its message.
  if (makeFolder && !folder.empty()) std::filesystem::create_directories(folder, ec);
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

std::optional<std::string> AskPictureFileName(const std::string& file, const char* defaultExt) {
  FileDialogRequest r;
  r.title = "Image Save";
  r.fileName = kit::ProposedPictureName(file);
  r.filter = "Save as *.bmp|*.bmp|Save as *.jpg|*.jpg|Save as *.gif|*.gif";
  r.filterIndex = 1;
  r.defaultExt = defaultExt;
  return Messages().SaveFileName(r);
}

bool SavePictureAs(const QImage& picture, const std::string& file, bool makeFolder) {
  const std::optional<std::string> name = AskPictureFileName(file);
  // Cancelling the dialog is not a failure, so it returns true and shows nothing.
  if (!name) return true;
  BusyCursor busy;
  const kit::ExportTarget t = kit::ExportTargetOf(*name);
  return WritePicture(picture, t.path, t.format, makeFolder);
}

// Target 1 prints, 3 writes the presentation file as BMP and 5 asks for a name; with other values
// nothing is output and the result is true.
bool OutputSquarePicture(const QImage& square, int target, const kit::PrintSquare& print,
                         const std::string& presentationFile, const std::string& file, bool makeFolder) {
  switch (target) {
    case 1:
      if (PagePrinter().PrintImage(square, QRect(print.left, print.top, print.Side(), print.Side()))) return true;
      ShowError("The picture was not printed !");
      return false;
    case 3:
      return WritePicture(square, presentationFile, kit::PictureFormat::Bmp, makeFolder);
    case 5:
      return SavePictureAs(square, file, makeFolder);
    default:
      return true;
  }
}

}  // namespace zx
