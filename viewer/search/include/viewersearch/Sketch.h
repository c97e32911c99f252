#pragma once
// The sketch of the structure search: atoms in screen pixels (y down) with a square bond table
// ([i][i] the element code, 0 for a deleted atom; [i][j] the bond code in both cells), and the
// editor that turns mouse presses, moves and releases of the three tools and the ring
// templates into sketch changes. No drawing here: the window paints what the editor holds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewerkit/MoleculeText.h"
#include "viewersearch/SearchModes.h"

namespace zx::search {

// The largest sketch: the counts line holds three digits.
inline constexpr int kMaxSketchAtoms = 999;

// The integer nearest to v, halves to the even neighbour.
int Nearest(double v);

struct SketchPoint {
  int x = 0, y = 0;
  bool operator==(const SketchPoint&) const = default;
};

// Sizes that follow the screen height H.
struct ScreenConstants {
  int scale = 29;           // pixels per molfile unit
  int labelFactor = 0;      // box about a highlighted label
  int frameMargin = 10;     // frame about a highlighted bond
  int markerHalf = 2;       // half side of the selection squares
  int templateOffset = -48; // shift of every ring-template vertex from the pointer
  static ScreenConstants ForScreenHeight(int h);
};

class Sketch {
 public:
  int AtomCount() const { return static_cast<int>(atoms_.size()); }
  SketchPoint Position(int i) const { return atoms_[Slot(i)].p; }
  void SetPosition(int i, SketchPoint p) { atoms_[Slot(i)].p = p; }
  int Code(int i) const { return Cell(i, i); }
  void SetCode(int i, int code) { CellRef(i, i) = code; }
  int Bond(int i, int j) const { return Cell(i, j); }
  // Both cells; a bond of an atom to itself is never written.
  void SetBond(int i, int j, int code);
  bool Highlighted(int i) const { return atoms_[Slot(i)].highlight; }
  void SetHighlight(int i, bool on) { atoms_[Slot(i)].highlight = on; }
  void ClearHighlights();
  // A new atom; 0 when the sketch is full.
  int AddAtom(SketchPoint p, int code);
  bool HasBonds(int i) const;
  // Pairs i < j with a positive cell.
  int BondCount() const;
  // The atom nearest to p (lower number on ties) when its squared distance is below 180.
  int NearestAtom(SketchPoint p) const;
  // Removes the atoms of code 0 with their rows and columns.
  void Compact();
  // Integer means of x and y (truncating); (0, 0) for an empty sketch.
  SketchPoint Centroid() const;
  void Clear() { atoms_.clear(); cells_.clear(); }

  // The sketch as molecule text, after Compact: coordinates relative to the centroid in units
  // of `scale`, z 0, bonds listed by their larger atom first. `stamp` as for kit::HeaderLine.
  kit::MoleculeText ToMoleculeText(std::string_view title, const SymbolTable& symbols, int scale,
                                   std::string_view stamp = {});
  // Replaces the sketch by a molecule text centred in an area of the given size. A text that is
  // not a readable molecule, has more than kMaxSketchAtoms atoms or a bond to an atom it does
  // not have is refused (message returned, sketch unchanged). Unknown symbols set *unknown and
  // give code 0.
  std::string LoadMoleculeText(const kit::MoleculeText& text, int width, int height, int scale,
                               const std::vector<std::string>& tableLines, bool* unknown = nullptr);

 private:
  struct Atom {
    SketchPoint p;
    bool highlight = false;
  };
  static std::size_t Slot(int i) { return static_cast<std::size_t>(i - 1); }
  int Cell(int i, int j) const { return cells_[Slot(i)][Slot(j)]; }
  int& CellRef(int i, int j) { return cells_[Slot(i)][Slot(j)]; }

  std::vector<Atom> atoms_;
  std::vector<std::vector<int>> cells_;
};

// The tool mode word.
enum SketchMode : int { kModeNone = 0, kModeErase = 1, kModeDraw = 2, kModeSelect = 3, kModeWait = -11 };

// Ring templates: the six template buttons in order (3, 4, 5, 6 single; 5, 6 resonance).
struct RingTemplate {
  int size = 0;
  int code = 1;
};
// The tips of the 32 x 32 tool cursors, their hot spots: the select arrow's and the pencil's
// (the eraser's corner is at 0, 0).
inline constexpr SketchPoint kArrowTip{25, 5};
inline constexpr SketchPoint kPencilTip{0, 31};

inline constexpr RingTemplate kRingTemplates[6] = {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {5, 4}, {6, 4}};
// Vertex offsets of a ring of `size` atoms (3..6), each Nearest(scale * factor) + offset.
std::vector<SketchPoint> TemplateOffsets(int size, const ScreenConstants& k);

class SketchEditor {
 public:
  Sketch sketch;
  ScreenConstants constants;
  int mode = kModeNone;
  std::optional<int> element = 6;  // the current element code; none when no element is chosen
  int bondCode = 1;                // the bond button that is down (0 none)
  std::optional<RingTemplate> ring;  // the template button that is down
  std::vector<SketchPoint> ringOffsets;
  int hoverAtom = 0, hoverPartner = 0;
  int selectedAtom = 0, selectedPartner = 0;
  int startAtom = 0;
  bool pressed = false;
  SketchPoint pressPoint, lastMove, drawPoint;
  SketchPoint anchor{-100, -100};

  // The point a tool works on for a mouse position: the tip of its cursor, which is the
  // cursor's hot spot (kArrowTip, kPencilTip), so the position itself.
  SketchPoint PointerPoint(int x, int y) const;
  void ChooseRing(RingTemplate t);
  void ClearTransient();  // hover, selection, start atom, highlights
  void UpdateHover(SketchPoint p);
  bool HoverIsBond() const { return hoverAtom != 0 && hoverPartner != 0; }

  // Mouse events at widget positions.
  void Press(int x, int y);
  void Move(int x, int y, bool buttonDown);
  void Release(int x, int y);
  // Places the chosen ring template at the anchor.
  void PlaceRing();

 private:
  void MergeSelectedInto(int target);
  void EraseBondAt(int i, int j);
  void EraseAtom(int a);
  int NewAtomCode() const { return element.value_or(6); }
};

}  // namespace zx::search
