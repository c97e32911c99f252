#pragma once
// The molecule readers: MOL2, PDB, XYZ and Gaussian output, each
// turning its file into a MoleculeText. They take what they need as arguments (the file's text
// or path, the element table), not window state; the window puts the text into its molecule
// buffer, sets its file name to saveName and its caption.
//
// Every reader checks what it reads. A damaged file (a missing record, too few lines, a field
// that is no number, a bond to an atom that does not exist, a PDB serial outside the map, a
// table without its closing line, more than 999 atoms or bonds) is refused with an error box
// (zx::ShowError) whose text names the file and the line, and the result's ok is false. The
// readers' own boxes keep their texts: "No acceptable type of data", "Number of Atoms > 999",
// "No coordinates data".
#include <string>
#include <string_view>

#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeText.h"

namespace zx::kit {

struct ReadContext {
  // The file name as messages name it and as the save name is made from it.
  std::string fileName;
  // "date time" for the header line; empty means now.
  std::string stamp;
  // Show the error box, or the warning of a notice (off for some tests; message and notice
  // are set either way).
  bool showMessages = true;
};

struct ReadResult {
  bool ok = false;
  MoleculeText text;     // on failure: the lines written so far (the header lines)
  std::string saveName;  // fileName with its extension replaced by ".mol"
  std::string message;   // the error text, empty on success
  std::string notice;    // on success: what was left out (a warning box), else empty
};

// ReadMol2File: the Tripos records @MOLECULE, @ATOM, @BOND.
ReadResult ReadMol2Text(std::string_view fileText, const ReadContext& context);
ReadResult ReadMol2File(const std::string& path, const std::string& stamp = {});

// ReadPdbFile: ATOM/HETATM records; bonds from CONECT records, else from distances.
ReadResult ReadPdbText(std::string_view fileText, const ElementTable& table,
                       const ReadContext& context);
ReadResult ReadPdbFile(const std::string& path, const ElementTable& table,
                       const std::string& stamp = {});

// ReadXyzFile: bonds from radii, orders from free valences, aromatic rings as code 4.
// The caller sets its caption to kXyzCaptionPrefix + saveName.
inline constexpr const char* kXyzCaptionPrefix = "3R-Adododer Viewer, File: ";
ReadResult ReadXyzText(std::string_view fileText, const ElementTable& table,
                       const ReadContext& context);
ReadResult ReadXyzFile(const std::string& path, const ElementTable& table,
                       const std::string& stamp = {});

// ReadXyzFixedColumns: the fixed-column .xyz of the AVI creators (count on line 1, comment on
// line 2, then symbol in characters 1-2 and x, y, z in 3-10, 11-18, 19-26), the coordinate
// texts taken over unchanged; single bonds by DistanceRule::Pdb, a lone terminal atom bonded
// to atom 1. Short files and fields that hold no number (as in free-format files) are refused.
ReadResult ReadXyzFixedText(std::string_view fileText, const ElementTable& table,
                            const ReadContext& context);
ReadResult ReadXyzFixedColumns(const std::string& path, const ElementTable& table,
                               const std::string& stamp = {});

// ExtractGaussianLog, the part without files: the geometry of the orientation table that
// precedes the lowest "SCF Done:" energy, as .xyz text.
struct GaussianExtract {
  bool found = false;
  double energy = 1e30;  // the lowest energy, 1e30 when none
  int atomCount = 0;
  std::string xyzText;  // the side file " log input.xyz"
  std::string message;  // error text when the log could not be read
};
GaussianExtract ExtractGaussianText(std::string_view logText, const ElementTable& table,
                                    const ReadContext& context);
// The energy in general form with at most 15 significant digits ("-76.4089", "1E30").
std::string GaussianEnergyText(double energy);

struct GaussianResult {
  bool found = false;
  double energy = 1e30;
  std::string xyzPath;     // path without extension + " log input.xyz" (the new file name)
  std::string energyPath;  // path without extension + " log input_Emin.txt"
  std::string message;
};
// Reads the log, writes both side files (write errors are not reported) and, when a geometry
// was found, returns found = true; the caller then reads xyzPath with ReadXyzFile. Shows
// "No coordinates data" when no orientation table is followed by an "SCF Done:" energy.
GaussianResult ExtractGaussianLog(const std::string& logPath, const ElementTable& table);

// The XYZ reader's bond orders and rings on a bond matrix, for tests: MarkAromaticRingBonds
// over a 1-based (n + 2) x (n + 2) matrix of codes and the free valences.
struct BondGraph {
  int n = 0;
  std::vector<unsigned char> code;  // (n + 2) * (n + 2), 0 for no bond
  std::vector<int> freeValence;     // n + 2, never below 0
  // Neighbours of every atom in increasing order (made from the codes when left empty). The
  // steps below change codes but never add or remove a bond.
  std::vector<std::vector<int>> neighbours;
  unsigned char& at(int i, int j) { return code[static_cast<std::size_t>(i) * (n + 2) + j]; }
  unsigned char at(int i, int j) const { return code[static_cast<std::size_t>(i) * (n + 2) + j]; }
};
void FreeValenceStep(BondGraph& graph);
void MarkAromaticRingBonds(BondGraph& graph);

}  // namespace zx::kit
