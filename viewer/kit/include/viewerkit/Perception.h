#pragma once
// Perception on the molecule model: orbital types and valence checks, the
// out-of-plane angle, aromatic rings, canonical renumbering
// and crystal faces.
#include <string>
#include <utility>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::kit {

// ---- orbital types and valence checks
struct OrbitalTypeOptions {
  double viewScale = 1.0;     // ComputeOutOfPlaneAngle's scale
  bool showMessages = true;   // show the valence messages (error boxes)
  OrbitalTypeRules rules;
};
// AssignOrbitalTypes: AtomicNumber, POrbitalCode, HybridCode, PLobeClass, HybridLobeClass,
// HydrogenCount (and OutOfPlaneAngle of some neighbours). Returns the valence messages in order.
std::vector<std::string> AssignOrbitalTypes(TMoleculeModel& model, const MoleculeText& text,
                                            const ElementTable& table,
                                            const OrbitalTypeOptions& options = {});

// The hydrogen rule on AtomicNumber: the number of hydrogen atoms, raised as the rules say when
// fewer than 7 atoms are C, N or O. Sets HydrogenCount and returns it.
int ApplyHydrogenRule(TMoleculeModel& model, const OrbitalTypeRules& rules = {});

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
// SortKeysWithIndex: a recursive quicksort of keys[lo..hi] (ascending) with index alongside;
// the middle entry is the pivot, and entries equal to it may land on either side. One routine
// for every key type, so that ties fall the same way for real and integer keys.
template <class Key>
void SortKeysWithIndex(std::vector<Key>& key, std::vector<int>& index, int lo, int hi) {
  if (lo >= hi) return;
  const Key pivot = key[static_cast<std::size_t>((lo + hi) / 2)];
  int i = lo, j = hi;
  do {
    while (key[static_cast<std::size_t>(i)] < pivot) ++i;
    while (pivot < key[static_cast<std::size_t>(j)]) --j;
    if (i <= j) {
      std::swap(key[static_cast<std::size_t>(i)], key[static_cast<std::size_t>(j)]);
      std::swap(index[static_cast<std::size_t>(i)], index[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) SortKeysWithIndex(key, index, lo, j);
  if (i < hi) SortKeysWithIndex(key, index, i, hi);
}
// The integer-key form of the same sort.
template <class Key>
void SortIntKeysWithIndex(std::vector<Key>& key, std::vector<int>& index, int lo, int hi) {
  SortKeysWithIndex(key, index, lo, hi);
}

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
// The atom and bond lines of the text in a new numbering: atom k := the old atom newOrder[k]
// (1-based); every bond line, in its old order, names newNumber of its two atoms (right-aligned in
// 3 characters) followed by its columns 7-86. The lines replace lines 4 to n + b + 3; the lines
// after the bond block stay. Throws zx::ConversionError for a bond atom that is no number.
void RenumberMoleculeLines(MoleculeText& text, const std::vector<int>& newOrder,
                           const std::vector<int>& newNumber);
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
