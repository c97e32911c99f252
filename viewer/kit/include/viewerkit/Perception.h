#pragma once
// Perception on the molecule model: orbital types and valence checks, the
// out-of-plane angle, aromatic rings, canonical renumbering
// and crystal faces.
#include <string>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::kit {

// ---- orbital types and valence checks
struct OrbitalTypeOptions {
  double viewScale = 1.0;     // ComputeOutOfPlaneAngle's scale
  bool showMessages = true;   // show the valence messages (error boxes)
};
// AssignOrbitalTypes: AtomicNumber, POrbitalCode, HybridCode, PLobeClass, HybridLobeClass,
// HydrogenCount (and OutOfPlaneAngle of some neighbours). Returns the valence messages in order.
std::vector<std::string> AssignOrbitalTypes(TMoleculeModel& model, const MoleculeText& text,
                                            const ElementTable& table,
                                            const OrbitalTypeOptions& options = {});

// ComputeOutOfPlaneAngle: OutOfPlaneAngle[atom] from the atom line positions
// relative to the view centre (CentreX/Y/Z of the model) times the view scale. A missing
// neighbour is taken as atom n.
void ComputeOutOfPlaneAngle(TMoleculeModel& model, const MoleculeText& text, int atom,
                            double viewScale = 1.0);

// ---- aromatic rings
// FindAromaticRings: AromaticRings and InAromaticRing; false (nothing changed) with fewer than
// three code-4 bond lines.
bool FindAromaticRings(TMoleculeModel& model, const MoleculeText& text);
// The circle radius of a ring size (0 outside 3..7).
double RingRadius(int size);

// ---- canonical renumbering
// SortKeysWithIndex: a recursive quicksort of keys[lo..hi] with index alongside.
void SortKeysWithIndex(std::vector<double>& keys, std::vector<int>& index, int lo, int hi);

struct CanonicalResult {
  bool ok = false;
  std::vector<double> values;  // node values, 1-based (n + 2)
  std::vector<int> newOrder;   // newOrder[k] = old number of the atom that becomes k
  std::vector<int> newNumber;  // newNumber[a] = new number of old atom a
  int passes = 0;
  std::vector<int> sortedIndex;    // the sort index after SortKeysWithIndex (1-based)
  std::vector<double> sortedKeys;  // the sorted values (1-based)
  std::vector<std::string> dataFileLines;  // "KanonUzly.dat"
  std::string message;         // why it refused
};
// The node values and the new order (steps 1-6), without touching the text.
CanonicalResult CanonicalValues(const MoleculeText& text);
// The lines of "KanonUzly.dat" for the result (a DataFile of two columns, "Cislo atomu" and
// "Hodnota uzlu", the rows in ascending order of value; line 1 the molecule file name).
std::vector<std::string> KanonUzlyLines(const CanonicalResult& result, const std::string& moleculeFileName);
// The file's text as written (DataFile line ends).
std::string KanonUzlyText(const CanonicalResult& result, const std::string& moleculeFileName);
// CanonicalRenumber: steps 1-9. Writes "KanonUzly.dat" into resultsFolder (when it is not
// empty) and rewrites the text only when the file was written. A molecule without bonds is
// refused (the text stays as it is) with a message.
inline constexpr const char* kKanonFileName = "KanonUzly.dat";
CanonicalResult CanonicalRenumber(MoleculeText& text, const std::string& moleculeFileName,
                                  const std::string& resultsFolder, bool showMessages = true);

// ---- crystal faces
// FindCrystalFaces: CrystalFaces (capacity 5000), InAromaticRing cleared; false with fewer than
// three code-99 bond lines (nothing changed) or when no face is found.
bool FindCrystalFaces(TMoleculeModel& model, const MoleculeText& text);

}  // namespace zx::kit
