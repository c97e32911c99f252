/*
 * Holds the drawn structure as atoms plus a square matrix of bond codes, converts it to and from
 * molfile text, and turns pointer events into edits. SketchEditor finds what lies under the
 * pointer with UpdateHover, then changes the Sketch on Press, Move and Release. Atoms are numbered
 * from 1, and 0 stands for no atom. Deleting sets an atom's code to 0; Compact later removes it
 * and renumbers the rest, so stored atom numbers must be adjusted or dropped at that point.
 */
#include "viewersearch/Sketch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "viewerkit/TextFields.h"

namespace zx::search {

namespace {

// Distances stay squared to avoid roots, so the limits they are compared with are squared too: 180
// means about 13.4 units.
long long Squared(SketchPoint a, SketchPoint b) {
  const long long dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// A coordinate in molfile units: 4 decimals, cut to 10 characters, blanks in front to 10.
std::string CoordField(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return kit::PadLeft10(std::string(buf).substr(0, 10));
}

}  // namespace

// Under the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

// Derives the drawing sizes from the screen height. For h = 768 the scale is 40000 / 1024 = 39.06,
// so 39; from that rounded scale follow labelFactor 1, frameMargin 14 and markerHalf 2, and
// templateOffset is -65. A height below 1 counts as 1, which keeps the divisions valid.
ScreenConstants ScreenConstants::ForScreenHeight(int h) {
  h = std::max(h, 1);
  ScreenConstants k;
  k.scale = Nearest(40000.0 / (h * 4.0 / 3.0));
  k.labelFactor = Nearest(k.scale * 14.0 / 1000.0);
  k.frameMargin = Nearest(k.scale * 35.0 / 100.0);
  k.markerHalf = Nearest(k.scale * 6.0 / 100.0);
  k.templateOffset = -49920 / h;
  return k;
}

void Sketch::SetBond(int i, int j, int code) {
  // Bad numbers, including the 0 that AddAtom returns when full, are ignored. Refusing i == j
  // keeps bond codes off the diagonal. Both mirrored cells are written, so Bond(i, j) and Bond(j,
  // i) agree.
  if (i == j || i < 1 || j < 1 || i > AtomCount() || j > AtomCount()) return;
  CellRef(i, j) = code;
  CellRef(j, i) = code;
}

void Sketch::ClearHighlights() {
  for (Atom& a : atoms_) a.highlight = false;
}

// Returns the new atom's number, or 0 when the sketch is full; callers must test for 0 before
// relying on the atom.
int Sketch::AddAtom(SketchPoint p, int code) {
  if (AtomCount() >= kMaxSketchAtoms) return 0;
  atoms_.push_back({p, false});
  // Existing rows gain a column first, then a row of the new full width is added, so the matrix
  // stays square.
  for (std::vector<int>& row : cells_) row.push_back(0);
  cells_.emplace_back(atoms_.size(), 0);
  const int i = AtomCount();
  SetCode(i, code);
  return i;
}

bool Sketch::HasBonds(int i) const {
  for (int j = 1; j <= AtomCount(); ++j)
    if (j != i && Bond(i, j) != 0) return true;
  return false;
}

int Sketch::BondCount() const {
  int count = 0;
  for (int i = 1; i <= AtomCount(); ++i)
    for (int j = i + 1; j <= AtomCount(); ++j)
      if (Bond(i, j) > 0) ++count;
  return count;
}

// On equal distances the lower number wins. The limit is exclusive: an atom 13 units away (169) is
// found, one 14 away (196) is not.
int Sketch::NearestAtom(SketchPoint p) const {
  int best = 0;
  long long bestD = LLONG_MAX;
  for (int i = 1; i <= AtomCount(); ++i) {
    const long long d = Squared(p, Position(i));
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best != 0 && bestD < 180 ? best : 0;
}

void Sketch::Compact() {
  // Running from the highest number down means a removal shifts only atoms that were already
  // visited. Row and column go together with the atom, or later bonds would point at the wrong
  // neighbours.
  for (int i = AtomCount(); i >= 1; --i) {
    if (Code(i) != 0) continue;
    atoms_.erase(atoms_.begin() + static_cast<std::ptrdiff_t>(Slot(i)));
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(Slot(i)));
    for (std::vector<int>& row : cells_) row.erase(row.begin() + static_cast<std::ptrdiff_t>(Slot(i)));
  }
}

SketchPoint Sketch::Centroid() const {
  if (atoms_.empty()) return {};
  long long sx = 0, sy = 0;
  for (const Atom& a : atoms_) {
    sx += a.p.x;
    sy += a.p.y;
  }
  // Integer division drops the fraction, so the centre can be off by less than one unit per axis.
  const long long n = AtomCount();
  return {static_cast<int>(sx / n), static_cast<int>(sy / n)};
}

kit::MoleculeText Sketch::ToMoleculeText(std::string_view title, const SymbolTable& symbols,
                                         int scale, std::string_view stamp) {
  // Writing the text also changes the sketch: deleted atoms go first, so the atom lines and the
  // numbers in the bond lines agree. Callers holding atom numbers must not reuse them if something
  // was removed.
  Compact();
  const SketchPoint c = Centroid();
  const double s = scale > 0 ? scale : 1;
  std::vector<std::string> lines = {"", kit::HeaderLine(stamp, title), "", ""};
  for (int i = 1; i <= AtomCount(); ++i) {
    std::string symbol = symbols.SymbolOfCode(Code(i));
    // The symbol field is two columns wide, so "C" becomes "C " and kAtomTail keeps its position.
    if (symbol.size() < 2) symbol.resize(2, ' ');
    lines.push_back(CoordField((Position(i).x - c.x) / s) + CoordField((Position(i).y - c.y) / s) +
                    "    0.0000 " + symbol + kit::kAtomTail);
  }
  int bonds = 0;
  for (int i = 1; i <= AtomCount(); ++i)
    for (int j = 1; j < i; ++j)
      if (Bond(i, j) > 0) {
        lines.push_back(kit::BondLine(i, j, Bond(i, j)));
        ++bonds;
      }
  lines.push_back("M  END");
  lines.push_back("");
  // The counts line is filled in last because the number of bonds is known only after the bond
  // lines are written.
  lines[3] = kit::Right3(AtomCount()).substr(0, 3) + kit::Right3(bonds).substr(0, 3) + kit::kCountsTail;
  return kit::MoleculeText(std::move(lines));
}

// Returns an empty string on success, else the problem. The molecule is built in a separate Sketch
// and moved in at the end, so an early return leaves the current drawing as it was.
std::string Sketch::LoadMoleculeText(const kit::MoleculeText& text, int width, int height, int scale,
                                     const std::vector<std::string>& tableLines, bool* unknown) {
  if (unknown) *unknown = false;
  if (std::string problem = kit::CheckMoleculeText(text); !problem.empty()) return problem;
  const int n = text.AtomCount();
  const int b = text.BondCount();
  if (n > kMaxSketchAtoms) return "The sketch holds at most 999 atoms";
  Sketch loaded;
  for (int a = 1; a <= n; ++a) {
    const kit::AtomXyz xyz = text.AtomCoords(a);
    // Code 0 is a placeholder: the centroid needs the positions of the whole molecule before the
    // second loop can shift them to the middle of the area and set the real codes.
    loaded.AddAtom({Nearest(xyz.x * scale), Nearest(xyz.y * scale)}, 0);
  }
  const SketchPoint c = loaded.Centroid();
  for (int a = 1; a <= n; ++a) {
    const SketchPoint p = loaded.Position(a);
    loaded.SetPosition(a, {width / 2 + p.x - c.x, height / 2 + p.y - c.y});
    bool bad = false;
    loaded.SetCode(a, ElementCodeOfSymbol(tableLines, kit::Field(text.AtomLineOf(a), 32, 33), &bad));
    if (bad && unknown) *unknown = true;
  }
  for (int k = 1; k <= b; ++k) {
    const kit::BondRecord r = text.Bond(k);
    // Self-bonds are dropped, and of several records for one pair the first with a nonzero code
    // wins.
    if (r.first != r.second && loaded.Bond(r.first, r.second) == 0)
      loaded.SetBond(r.first, r.second, r.code);
  }
  *this = std::move(loaded);
  return {};
}

// Gives the ring corners relative to the anchor, in order around the ring, because PlaceRing bonds
// consecutive entries. With scale 39 and offset -65, the first triangle corner is (-15 - 65, 26 -
// 65) = (-80, -39). Sizes outside 3 to 6 give an empty list.
std::vector<SketchPoint> TemplateOffsets(int size, const ScreenConstants& k) {
  static const std::vector<std::vector<std::pair<double, double>>> factors = {
      {{-0.3859, 0.665}, {-0.3859, -0.665}, {0.7717, 0}},
      {{-0.665, 0.665}, {-0.665, -0.665}, {0.665, -0.665}, {0.665, 0.665}},
      {{-0.9153, 0.665}, {-0.9153, -0.665}, {0.2731, -1.076}, {1.1314, 0}, {0.2731, 1.076}},
      {{-1.1519, 0.665}, {0, 1.33}, {1.1519, 0.665}, {1.1519, -0.665}, {0, -1.33}, {-1.1519, -0.665}},
  };
  std::vector<SketchPoint> out;
  if (size < 3 || size > 6) return out;
  for (const auto& [fx, fy] : factors[static_cast<std::size_t>(size - 3)])
    out.push_back({Nearest(k.scale * fx) + k.templateOffset, Nearest(k.scale * fy) + k.templateOffset});
  return out;
}

SketchPoint SketchEditor::PointerPoint(int x, int y) const { return {x, y}; }

void SketchEditor::ChooseRing(RingTemplate t) {
  sketch.ClearHighlights();
  ring = t;
  // The offsets are computed here once, so a later change of constants takes effect only when a
  // ring is chosen again.
  ringOffsets = TemplateOffsets(t.size, constants);
}

// Drops the stored atom numbers, which would name other atoms or none after the sketch is
// replaced. Mode, ring and element choice stay.
void SketchEditor::ClearTransient() {
  sketch.ClearHighlights();
  hoverAtom = hoverPartner = 0;
  selectedAtom = selectedPartner = 0;
  startAtom = 0;
}

// Leaves hoverAtom alone set for an atom, both fields set for a bond, and both 0 for nothing.
void SketchEditor::UpdateHover(SketchPoint p) {
  hoverAtom = hoverPartner = 0;
  long long best = LLONG_MAX;
  const int n = sketch.AtomCount();
  for (int i = 1; i <= n; ++i) {
    const long long d = Squared(p, sketch.Position(i));
    if (d < best) {
      best = d;
      hoverAtom = i;
    }
  }
  // An atom counts within 80, but best keeps the distance even when the atom is rejected. A bond
  // midpoint must therefore be closer than the nearest atom as well as within 200; on a tie the
  // atom keeps the hover.
  if (best > 80) hoverAtom = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      if (sketch.Bond(i, j) == 0) continue;
      const SketchPoint a = sketch.Position(i), b = sketch.Position(j);
      const long long d = Squared(p, {(a.x + b.x) / 2, (a.y + b.y) / 2});
      if (d < best) {
        best = d;
        hoverAtom = i;
        hoverPartner = j;
      }
    }
  if (best > 200) hoverAtom = hoverPartner = 0;
}

void SketchEditor::Press(int x, int y) {
  pressed = true;
  selectedAtom = selectedPartner = 0;
  sketch.ClearHighlights();
  const SketchPoint p = PointerPoint(x, y);
  // A chosen ring takes precedence over the mode and is placed on the press itself.
  if (ring) {
    anchor = p;
    PlaceRing();
    return;
  }
  if (mode == kModeSelect) {
    UpdateHover(p);
    selectedAtom = hoverAtom;
    selectedPartner = hoverPartner;
  } else if (mode == kModeDraw) {
    drawPoint = pressPoint = p;
    UpdateHover(p);
    if (hoverAtom != 0 && hoverPartner == 0) {
      startAtom = hoverAtom;
    } else if (hoverAtom == 0) {
      // Adding the atom at once gives a drag something to start from. With a full sketch both
      // numbers become 0, and Release then has no start to bond to.
      const int a = sketch.AddAtom(p, NewAtomCode());
      hoverAtom = startAtom = a;
    }
  }
}

// Hands the dragged atom's bonds to the target and marks the dragged atom deleted; its row remains
// until Release compacts. The larger code survives, so carbon (6) dropped on oxygen (8) leaves
// oxygen, whichever was dragged.
void SketchEditor::MergeSelectedInto(int target) {
  const int moved = selectedAtom;
  sketch.SetCode(target, std::max(sketch.Code(target), sketch.Code(moved)));
  sketch.SetCode(moved, 0);
  for (int k = 1; k <= sketch.AtomCount(); ++k)
    if (k != moved && k != target && sketch.Bond(moved, k) != 0) sketch.SetBond(target, k, sketch.Bond(moved, k));
  sketch.SetBond(moved, target, 0);
  sketch.SetPosition(moved, sketch.Position(target));
  sketch.SetHighlight(target, true);
}

void SketchEditor::Move(int x, int y, bool buttonDown) {
  const SketchPoint p = PointerPoint(x, y);
  if (ring) {
    anchor = p;
    return;
  }
  if (mode != kModeSelect && mode != kModeDraw && mode != kModeErase) return;
  UpdateHover(p);
  // Hover follows the pointer without a button; edits also need a press this editor has seen.
  if (!buttonDown || !pressed) return;
  if (mode == kModeSelect && selectedAtom != 0 && selectedPartner == 0) {
    sketch.SetPosition(selectedAtom, p);
    int target = 0;
    long long best = LLONG_MAX;
    for (int i = 1; i <= sketch.AtomCount(); ++i) {
      // The dragged atom lies exactly at p and would win, so it is skipped, as are atoms already
      // marked deleted.
      if (i == selectedAtom || sketch.Code(i) == 0) continue;
      const long long d = Squared(p, sketch.Position(i));
      if (d <= 180 && d < best) {
        best = d;
        target = i;
      }
    }
    if (target != 0) MergeSelectedInto(target);
  } else if (mode == kModeDraw) {
    drawPoint = lastMove = p;
  }
}

// An end left without bonds is deleted too, so erasing the bond of a two-atom sketch empties it
// once Release compacts.
void SketchEditor::EraseBondAt(int i, int j) {
  sketch.SetBond(i, j, 0);
  for (int a : {i, j})
    if (!sketch.HasBonds(a)) sketch.SetCode(a, 0);
}

void SketchEditor::EraseAtom(int a) {
  // The neighbours are collected first, since they cannot be found once the bonds are cleared.
  // Those left bare go too: erasing the middle of a three-atom chain removes the whole chain.
  std::vector<int> neighbours;
  for (int k = 1; k <= sketch.AtomCount(); ++k)
    if (k != a && sketch.Bond(a, k) != 0) neighbours.push_back(k);
  for (int k : neighbours) sketch.SetBond(a, k, 0);
  sketch.SetCode(a, 0);
  for (int k : neighbours)
    if (!sketch.HasBonds(k)) sketch.SetCode(k, 0);
}

// Finishes a drawing or erasing gesture, then compacts in every mode, which also removes an atom
// merged away during a drag.
void SketchEditor::Release(int x, int y) {
  const SketchPoint p = PointerPoint(x, y);
  if (!ring && mode == kModeDraw) {
    drawPoint = p;
    UpdateHover(p);
    if (HoverIsBond()) {
      // Drawing on a bond steps its code 1, 2, 3, 4 and back to 1.
      int code = sketch.Bond(hoverAtom, hoverPartner) + 1;
      if (code > 4) code = 1;
      sketch.SetBond(hoverAtom, hoverPartner, code);
    } else if (hoverAtom == 0) {
      const int a = sketch.AddAtom(p, NewAtomCode());
      if (a != 0 && startAtom != 0) sketch.SetBond(a, startAtom, bondCode);
      if (a != 0) startAtom = a;
    } else {
      const int b = hoverAtom;
      if (element) sketch.SetCode(b, *element);
      // A plain click ends on the atom it started from, so no bond is made; a drag to another atom
      // bonds the two.
      if (startAtom != 0 && b != startAtom) sketch.SetBond(b, startAtom, bondCode);
      startAtom = b;
    }
  } else if (!ring && mode == kModeErase) {
    selectedAtom = selectedPartner = 0;
    UpdateHover(p);
    if (HoverIsBond()) EraseBondAt(hoverAtom, hoverPartner);
    else if (hoverAtom != 0) EraseAtom(hoverAtom);
  }
  // Compaction renumbers the atoms: the start atom follows its atom, hover and selection go.
  const int before = sketch.AtomCount();
  // This must run before Compact, while the deleted atoms can still be counted. With start atom 5
  // and atoms 2 and 3 deleted, the new number is 3; a deleted start atom gives 0.
  int start = startAtom;
  if (start != 0 && sketch.Code(start) == 0) start = 0;
  for (int i = startAtom - 1; start != 0 && i >= 1; --i)
    if (sketch.Code(i) == 0) --start;
  sketch.Compact();
  startAtom = start;
  if (sketch.AtomCount() != before) {
    hoverAtom = hoverPartner = selectedAtom = selectedPartner = 0;
  }
  pressPoint = lastMove;
  pressed = false;
}

// Places the corners in turn, reusing an atom near a corner so a new ring can share atoms with the
// drawing. Reused atoms keep their element, new ones are carbon (6), and ring bonds overwrite
// existing bond codes.
void SketchEditor::PlaceRing() {
  if (!ring) return;
  SketchPoint a = anchor;
  int first = 0, previous = 0;
  for (std::size_t v = 0; v < ringOffsets.size(); ++v) {
    const SketchPoint t = ringOffsets[v];
    const SketchPoint q{a.x + t.x, a.y + t.y};
    int atom = sketch.NearestAtom(q);
    if (v == 0) {
      if (atom != 0) {
        sketch.SetHighlight(atom, true);
        const SketchPoint at = sketch.Position(atom);
        // When the first corner meets an atom, the whole ring is shifted so that this corner lies
        // exactly on it; the later corners are computed from the shifted origin.
        a = {at.x - t.x, at.y - t.y};
      } else {
        atom = sketch.AddAtom(q, 6);
      }
      first = atom;
    } else if (atom == 0) {
      atom = sketch.AddAtom(q, 6);
      if (atom != 0 && previous != 0) sketch.SetBond(atom, previous, ring->code);
    } else {
      sketch.SetHighlight(atom, true);
      if (atom != previous && previous != 0) sketch.SetBond(atom, previous, ring->code);
    }
    // If the sketch is full this becomes 0, and the checks on previous skip the bond to the
    // missing corner.
    previous = atom;
  }
  // Joins the last corner to the first; the loop bonded only consecutive corners.
  if (previous != 0 && first != 0 && previous != first) sketch.SetBond(previous, first, ring->code);
  anchor = {-100, -100};
}

}  // namespace zx::search
