#pragma once
// Opening and saving molecules in the viewer, without the window: the formats by extension, the
// load of a chosen file into a molecule text, the .mol text the viewer writes, the view rotation
// baked into the coordinates and the name proposed for the Z-matrix text.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Messages.h"
#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"

namespace zx::kit {

// Texts of the open and save operations.
inline constexpr const char* kFileCaptionPrefix = "3R-Adododer Viewer, File: ";
inline constexpr const char* kOpenMoleculeTitle = "Source Data";
inline constexpr const char* kOpenMoleculeFilter =
    "Zelvix format (*.mol)|*.mol|Tripos format, not fragments (*.mol2)|*.mol2|PDB format "
    "(*.pdb)|*.pdb|xyz format (*.xyz)|*.xyz|log Gausssian output format (*.log)|*.log";
inline constexpr const char* kNotAcceptableFormat = "Not acceptable format";
inline constexpr const char* kSaveChangesQuestion = "Save changes?";
inline constexpr const char* kSaveMolTitle = "File Save As";
inline constexpr const char* kSaveMolFilter = "Zelvix Data (*.mol)|*.mol";
inline constexpr const char* kSaveMolDefaultExt = "*.mol";
inline constexpr const char* kSaveZMatrixTitle = "Save Z-matrix As";
inline constexpr const char* kSaveZMatrixFilter = "Zelvix Data (*.txt)|*.txt";
inline constexpr const char* kSaveZMatrixDefaultExt = "*.txt";
// "Cannot write file " + name.
std::string CannotWriteText(std::string_view fileName);
// The save box of a molecule file, `fileName` proposed.
FileDialogRequest MolSaveRequest(const std::string& fileName);
// The open box of the tools that read a structure (no Gaussian log), from `folder`.
FileDialogRequest StructureOpenRequest(const std::string& folder, const char* defaultExt);

enum class MoleculeFormat { Mol, Mol2, Pdb, Xyz, GaussianLog };

struct MoleculeFormatEntry {
  MoleculeFormat format;
  const char* extension;   // upper case, with its dot
  const char* defaultExt;  // what the open dialog takes as its default extension afterwards
  bool convertedInput;     // a foreign format: the model build offers to save it as .mol
};
const std::array<MoleculeFormatEntry, 5>& MoleculeFormats();
// The entry of the upper-cased extension of the path's file name; nullptr for any other.
const MoleculeFormatEntry* MoleculeFormatOf(std::string_view path);

// What the open leaves after the chosen file was read.
struct MoleculeLoad {
  const MoleculeFormatEntry* format = nullptr;  // nullptr: "Not acceptable format"
  bool loaded = false;  // the text is to be built into a model
  MoleculeText text;    // the molecule buffer (on a reader's failure what the reader wrote)
  std::string fileName;  // the molecule file name afterwards (the name a conversion is saved as)
  std::string caption;   // the window caption afterwards
};
// Reads the chosen file by its extension: a .mol as it stands, the foreign formats by their
// readers (a .log by its geometry's side file). Shows "Not acceptable format", the file-open
// error ("Cannot open file " + path) or the reader's own message; loaded is false then. An empty
// stamp means now.
MoleculeLoad LoadMoleculeFile(const std::string& path, const ElementTable& table,
                              const std::string& stamp = {});

// The molecule buffer of a .mol file's text: its lines without trailing empty lines, then one
// empty line.
MoleculeText MolBufferFromText(std::string_view fileText);
// The file text of a molecule buffer: its lines without trailing empty lines, then one empty
// line, every line ended by CR LF. MolBufferFromText of it gives the buffer again.
std::string MolFileText(const MoleculeText& text);
// Line 1 of the buffer becomes the header line of the stamp (now when empty); returns the file
// text.
std::string SavedMolText(MoleculeText& text, std::string_view stamp = {});
// Writes the lines, each ended by CR LF; false when the file cannot be written.
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// Turns every atom's coordinates by the view angles as the view shows them (about z, then x,
// then y, the y angle with its sign reversed for MakeRotationY) and sets the angles to 0. Atom
// lines keep everything from column 31 on. Throws zx::ConversionError at a coordinate that is
// no number.
void BakeViewRotation(MoleculeText& text, int& angleX, int& angleY, int& angleZ);

// The Z-matrix text proposed for a molecule file: its extension replaced by ".txt"; empty for
// an empty name.
std::string ZMatrixFileName(std::string_view moleculeFileName);

}  // namespace zx::kit
