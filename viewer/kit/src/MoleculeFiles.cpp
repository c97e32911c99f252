/*
 * Moves molecules between disk files and the in-memory molecule text. A load picks its format from
 * the path's extension and test-reads the file. It then takes .mol content as it stands or passes
 * the path to a converting reader, whose result TakeReader moves into the load. Saving runs the
 * other way, through SavedMolText and MolFileText. BakeViewRotation changes the text itself, so
 * the text and the three view angles have to stay in step.
 */
#include "viewerkit/MoleculeFiles.h"

#include <cctype>
#include <fstream>
#include <numbers>

#include "platform/Errors.h"
#include "platform/Messages.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/Readers.h"
#include "viewerkit/TextFields.h"

namespace zx::kit {

FileDialogRequest MolSaveRequest(const std::string& fileName) {
  FileDialogRequest r;
  r.title = kSaveMolTitle;
  r.fileName = fileName;
  r.filter = kSaveMolFilter;
  r.defaultExt = kSaveMolDefaultExt;
  return r;
}

FileDialogRequest StructureOpenRequest(const std::string& folder, const char* defaultExt) {
  FileDialogRequest r;
  r.title = kOpenMoleculeTitle;
  r.initialDir = folder;
  r.defaultExt = defaultExt;
  // Labels and patterns alternate between the bars, so a new format needs both parts.
  r.filter = "Zelvix format (*.mol)|*.mol|Tripos format, not fragments (*.mol2)|*.mol2|PDB format "
             "(*.pdb)|*.pdb|xyz format (*.xyz)|*.xyz";
  return r;
}

std::string CannotWriteText(std::string_view fileName) {
  return "Cannot write file " + std::string(fileName);
}

const std::array<MoleculeFormatEntry, 5>& MoleculeFormats() {
  // A static table, so the pointers MoleculeFormatOf returns into it stay valid. The last column
  // is false just for .MOL, the format that goes through no converting reader.
  static const std::array<MoleculeFormatEntry, 5> formats = {{
      {MoleculeFormat::Mol, ".MOL", "*.mol", false},
      {MoleculeFormat::Mol2, ".MOL2", "*.mol2", true},
      {MoleculeFormat::Pdb, ".PDB", "*.pdb", true},
      {MoleculeFormat::Xyz, ".XYZ", "*.xyz", true},
      {MoleculeFormat::GaussianLog, ".LOG", "*.log", true},
  }};
  return formats;
}

const MoleculeFormatEntry* MoleculeFormatOf(std::string_view path) {
  std::string extension = SplitPath(path).extension;
  // toupper is undefined for negative values, hence the step through unsigned char. "a.Mol" ends
  // up matching ".MOL".
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const MoleculeFormatEntry& e : MoleculeFormats())
    if (extension == e.extension) return &e;
  return nullptr;
}

namespace {

// A converted molecule: its text, and the name it is saved as when the reader gave one.
void TakeReader(MoleculeLoad& load, ReadResult&& r) {
  load.loaded = r.ok;
  load.text = std::move(r.text);
  // An empty saveName leaves the path-based name set by LoadMoleculeFile.
  if (!r.saveName.empty()) load.fileName = r.saveName.substr(0, 255);
}

std::vector<std::string> WithoutTrailingEmptyLines(std::vector<std::string> lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

MoleculeLoad LoadMoleculeFile(const std::string& path, const ElementTable& table,
                              const std::string& stamp) {
  MoleculeLoad load;
  load.fileName = path.substr(0, 255);
  load.caption = kFileCaptionPrefix + path;
  load.format = MoleculeFormatOf(path);
  if (!load.format) {
    ShowError(kNotAcceptableFormat);
    return load;
  }
  std::string fileText;
  try {
    // The Mol branch alone uses this text. For the other formats the read reports an unreadable
    // file before the reader is given the path.
    fileText = ReadWholeFile(path, IoErrors::Raise);
  } catch (const IoError& e) {
    ShowError(e.what());
    return load;
  }
  switch (load.format->format) {
    case MoleculeFormat::Mol:
      load.text = MolBufferFromText(fileText);
      load.loaded = true;
      break;
    case MoleculeFormat::Mol2:
      TakeReader(load, ReadMol2File(path, stamp));
      break;
    case MoleculeFormat::Pdb:
      TakeReader(load, ReadPdbFile(path, table, stamp));
      break;
    case MoleculeFormat::Xyz:
      TakeReader(load, ReadXyzFile(path, table, stamp));
      // Has to follow TakeReader, which may have replaced fileName.
      load.caption = kFileCaptionPrefix + load.fileName;
      break;
    case MoleculeFormat::GaussianLog: {
      // Two stages: the extraction yields an xyz file, which is then read like any other. When
      // nothing is found, the load returns without text and no message is shown here.
      const GaussianResult g = ExtractGaussianLog(path, table);
      if (g.found) {
        TakeReader(load, ReadXyzFile(g.xyzPath, table, stamp));
        load.caption = kFileCaptionPrefix + load.fileName;
      }
      break;
    }
  }
  return load;
}

MoleculeText MolBufferFromText(std::string_view fileText) {
  std::vector<std::string> lines = WithoutTrailingEmptyLines(SplitLines(fileText));
  // Exactly one empty line ends the buffer, however many the file had.
  lines.emplace_back();
  return MoleculeText(std::move(lines));
}

std::string MolFileText(const MoleculeText& text) {
  std::string out;
  // Lines "a", "b", "", "" come out as a, b and one empty line. The trimming works on a copy, so
  // the text keeps its own lines.
  for (const std::string& line : WithoutTrailingEmptyLines(text.lines())) out += line + "\r\n";
  return out + "\r\n";
}

std::string SavedMolText(MoleculeText& text, std::string_view stamp) {
  // The header also changes in the caller's text, so memory and file agree.
  text.SetLine(1, HeaderLine(stamp));
  return MolFileText(text);
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return WriteWholeFile(path, out);
}

void BakeViewRotation(MoleculeText& text, int& angleX, int& angleY, int& angleZ) {
  constexpr double kRadians = std::numbers::pi / 180.0;
  const TMatrix4 x = MakeRotationX(angleX * kRadians);
  const TMatrix4 y = MakeRotationY(-angleY * kRadians);
  const TMatrix4 z = MakeRotationZ(angleZ * kRadians);
  // Every coordinate is read before the first line changes.
  const int n = text.AtomCount();
  std::vector<TVector4> turned;
  for (int i = 1; i <= n; ++i) {
    const AtomXyz p = text.AtomCoords(i);
    // The turns are applied in the order z, x, y; rotations do not commute, so another order gives
    // another picture.
    turned.push_back(MulVectorMatrix(MulVectorMatrix(MulVectorMatrix({p.x, p.y, p.z, 0}, z), x), y));
  }
  for (int i = 1; i <= n; ++i) {
    const TVector4& v = turned[static_cast<std::size_t>(i - 1)];
    text.SetAtomCoords(i, v.x, v.y, v.z);
  }
  // The coordinates now contain the turn; angles left standing would apply it twice.
  angleX = angleY = angleZ = 0;
}

std::string ZMatrixFileName(std::string_view moleculeFileName) {
  if (moleculeFileName.empty()) return {};
  return ReplaceExtension(moleculeFileName, ".txt");
}

}  // namespace zx::kit
