/*
 * Merges up to three molecule texts into one and then moves the molecules inside it. The merge
 * copies atom lines, shifts bond numbers, fills the model's tables and lays the slots out; the
 * placing methods need its result. Coordinates live twice, in the text lines and in the model's
 * Coords, and both put atom i at index i + 3, so every move has to write both. Most methods read
 * the text line, and the slot ranges tell which atoms a move touches. The stored centroids serve
 * as turning centres and marker positions, so they must follow the atoms.
 */
#include "didedevo/MoleculeSet.h"

#include <algorithm>
#include <cmath>

#include "didedevo/TextCheck.h"
#include "movies/ZMatrixByBonds.h"
#include "platform/Errors.h"
#include "viewerkit/TextFields.h"
#include "viewerkit/ZMatrix.h"

namespace zx::didedevo {

namespace {

constexpr double kPi = 3.141592653589793;

std::size_t U(int i) { return static_cast<std::size_t>(i); }

std::string Pad3(long long value) { return kit::PadLeft(std::to_string(value), 3); }

kit::Point3 Xyz(const kit::TVector4& v) { return {v.x, v.y, v.z}; }

// Right-handed turns by `degrees` about one axis.
kit::Point3 TurnX(kit::Point3 v, double degrees) {
  const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
  return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}
// The signs of s are swapped against TurnX and TurnZ because a right-handed turn about y takes z
// towards x: (0, 0, 1) turned by 90 degrees becomes (1, 0, 0).
kit::Point3 TurnY(kit::Point3 v, double degrees) {
  const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
kit::Point3 TurnZ(kit::Point3 v, double degrees) {
  const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

kit::Point3 Minus(kit::Point3 a, kit::Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
kit::Point3 Plus(kit::Point3 a, kit::Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

double MultiViewScale(int sliderPosition, double radius) {
  // The negated test also catches a radius that is not a number. Position 300 with radius 2 gives
  // 0.5 below, while position 330 with radius 0 gives 1 here.
  if (!(radius > 0) || !std::isfinite(radius)) return sliderPosition / 330.0;
  return sliderPosition / (300.0 * radius);
}

// Halving makes an old step fade while the mouse moves on: step 10 and delta 5 give 7, and -10 and
// 5 give -2. Step 170 with delta 200 would give 185, so 170 stays.
int PadStep(int step, int delta) {
  const int next = (step + delta) / 2;
  return next >= -179 && next <= 179 ? next : step;
}

MoleculeSet::MoleculeSet(const kit::ElementTable& table) : table_(table) {}

// Only the slot's source text changes here; the merged text, ranges and tables stay until the next
// MergeSlotMolecules.
void MoleculeSet::SetSlotText(int slot, std::string fileText, std::string source) {
  if (slot < 1 || slot > kSlotCount) return;
  std::vector<std::string>& lines = slotLines_[U(slot)];
  lines.clear();
  slotSource_[U(slot)] = std::move(source);
  if (fileText.empty()) return;
  lines = kit::SplitLines(fileText);
  lines.emplace_back();
}

const std::vector<std::string>& MoleculeSet::SlotLines(int slot) const {
  return slotLines_[U(std::clamp(slot, 1, kSlotCount))];
}

// The merged text, the counts and the slot ranges are left alone; the cleared flag is what stops
// the editing methods from touching the freed tables.
void MoleculeSet::FreeMultiAtomTables() {
  model_.FreeArrays();
  model_.AtomCount = 0;
  model_.BondCount = 0;
  tablesAllocated_ = false;
}

bool MoleculeSet::MergeSlotMolecules() {
  // 1-2.
  if (tablesAllocated_) FreeMultiAtomTables();
  message_.clear();
  n_ = b_ = 0;
  for (SlotRange& s : slots_) s = SlotRange{};
  // Four leading lines put atom 1 at index 4. The counts line at index 3 stays empty until both
  // totals are known.
  std::vector<std::string> out = {"", kit::HeaderLine(), "", ""};
  // A slot that does not read is left out (and emptied) before anything is taken from it.
  for (int k = 1; k <= kSlotCount; ++k) {
    std::vector<std::string>& lines = slotLines_[U(k)];
    if (lines.size() <= 2) continue;
    const std::string problem = CheckLoadedMolecule(kit::MoleculeText(lines));
    if (problem.empty()) continue;
    if (!message_.empty()) message_ += '\n';
    message_ += kit::InSourceFile(slotSource_[U(k)].empty() ? "of molecule " + std::to_string(k)
                                                            : slotSource_[U(k)],
                                  problem);
    // An emptied slot fails the size test of the loops below, and a later merge does not report it
    // again.
    lines.clear();
  }
  // 3. Atom lines.
  for (int k = 1; k <= kSlotCount; ++k) {
    const std::vector<std::string>& lines = slotLines_[U(k)];
    if (lines.size() <= 2) continue;
    const int nk = kit::ReadIntField(lines[3], 1, 3);
    if (nk <= 0) continue;  // a slot of no atom adds nothing
    SlotRange& s = slots_[U(k)];
    s.filled = true;
    s.atoms = nk;
    n_ += nk;
    out.insert(out.end(), lines.begin() + 4, lines.begin() + 4 + nk);
  }
  // 4.
  slots_[1].firstLine = 4;
  slots_[2].firstLine = slots_[1].firstLine + slots_[1].atoms;
  slots_[3].firstLine = slots_[2].firstLine + slots_[2].atoms;
  // 5. Bond lines, their atoms shifted by the atoms of the slots before.
  long long offset = 0;
  for (int k = 1; k <= kSlotCount; ++k) {
    SlotRange& s = slots_[U(k)];
    if (s.filled) {
      const std::vector<std::string>& lines = slotLines_[U(k)];
      s.bonds = kit::ReadIntField(lines[3], 4, 6);
      b_ += s.bonds;
      for (int j = 1; j <= s.bonds; ++j) {
        const std::string& line = lines[U(s.atoms + 3 + j)];
        // With 5 atoms in slot 1, the bond 1-2 of slot 2 becomes 6-7; the columns after the two
        // atom numbers are copied.
        out.push_back(Pad3(kit::ReadIntField(line, 1, 3) + offset) +
                      Pad3(kit::ReadIntField(line, 4, 6) + offset) +
                      std::string(kit::Field(line, 7, 27)));
      }
    }
    offset += s.atoms;
  }
  // 6.
  out[3] = Pad3(n_) + Pad3(b_) + kit::kCountsTail;
  out.emplace_back("M  END");
  out.emplace_back();
  text_ = kit::MoleculeText(std::move(out));
  // 8-10. The per-atom tables.
  model_.Allocate(n_);
  model_.BondCount = b_;
  tablesAllocated_ = true;
  kit::RefreshAtomLooks(model_, text_, table_);
  kit::SetReferencePoints(model_);
  for (int i = 1; i <= n_; ++i) {
    const int z = table_.Index(text_.AtomSymbol(i));
    model_.AtomicNumber[U(i)] = static_cast<std::uint8_t>(z);
    const kit::AtomXyz p = text_.AtomCoords(i);
    model_.Coords[U(i) + 3] = {p.x, p.y, p.z, 0};
    // The diagonal of the bond table holds the atomic number, while the bond codes below are
    // stored in both directions.
    model_.Bond(i, i) = static_cast<std::uint8_t>(z);
  }
  for (int j = 1; j <= b_; ++j) {
    // Atom numbers of 1000 or more take four characters.
    const kit::BondRecord r = text_.Bond(j);
    model_.Bond(r.first, r.second) = model_.Bond(r.second, r.first) = static_cast<std::uint8_t>(r.code);
  }
  // 11-12. The round trip through internal coordinates along the bonds.
  movies::CartesianToInternalByBonds(model_);
  // A failed conversion drops the whole merge, leaving no text, ranges, tables or sizes, but the
  // slot texts remain.
  if (!kit::InternalToCartesian(model_, text_, false) || model_.ConversionFailed) {
    text_ = kit::MoleculeText();
    n_ = b_ = 0;
    for (SlotRange& s : slots_) s = SlotRange{};
    FreeMultiAtomTables();
    centroid_ = {};
    radius_ = w_ = h_ = ex_ = ey_ = 0;
    if (!message_.empty()) message_ += '\n';
    message_ += kit::kConversionErrorText;
    return false;
  }
  // 13.
  ComputeSetCentroids();
  // 14. Extents of each filled slot; Ex, Ey stay those of the last one.
  w_ = h_ = 0;
  ex_ = ey_ = 0;
  for (int k = 1; k <= kSlotCount; ++k) {
    const SlotRange& s = slots_[U(k)];
    if (!s.filled) continue;
    double xmin = 1e30, ymin = 1e30, xmax = -1e30, ymax = -1e30;
    for (int i = s.first(); i <= s.last(); ++i) {
      const kit::TVector4& c = model_.Coords[U(i) + 3];
      xmin = std::min(xmin, c.x);
      xmax = std::max(xmax, c.x);
      ymin = std::min(ymin, c.y);
      ymax = std::max(ymax, c.y);
    }
    ex_ = std::fabs(xmax - xmin);
    ey_ = std::fabs(ymax - ymin);
    w_ = std::max(w_, ex_);
    h_ = std::max(h_, ey_);
  }
  // W and H become half the largest extents: slots 4 and 6 wide give W = 3, so the slots are
  // centred at x = 3 and x = -3.
  w_ /= 2;
  h_ /= 2;
  // 15. Quadrant layout: slot 1 at (+W, +H), slot 2 at (-W, -H), slot 3 at (+W, -H).
  const std::array<double, 4> sx = {0, 1, -1, 1}, sy = {0, 1, -1, -1};
  for (int k = 1; k <= kSlotCount; ++k) {
    SlotRange& s = slots_[U(k)];
    if (!s.filled) continue;
    // Moves the slot's centroid onto its corner in x and y while z stays. The stored centroid is
    // then set directly, without averaging the atoms again.
    const double dx = sx[U(k)] * w_ - s.centroid.x, dy = sy[U(k)] * h_ - s.centroid.y;
    for (int i = s.first(); i <= s.last(); ++i) {
      kit::TVector4& c = model_.Coords[U(i) + 3];
      c.x += dx;
      c.y += dy;
    }
    s.centroid.x = sx[U(k)] * w_;
    s.centroid.y = sy[U(k)] * h_;
  }
  // 17.
  for (int i = 1; i <= n_; ++i) PutAtom(i, Xyz(model_.Coords[U(i) + 3]), 70);
  return n_ > 0;
}

void MoleculeSet::ComputeSetCentroids() {
  auto mean = [&](int from, int to) {
    kit::Point3 c;
    // An empty range gives the origin, which keeps a set of no atoms from dividing by zero.
    if (to < from) return c;
    for (int i = from; i <= to; ++i) c = Plus(c, LinePoint(i));
    const double count = to - from + 1;
    return kit::Point3{c.x / count, c.y / count, c.z / count};
  };
  centroid_ = mean(1, n_);
  for (int k = 1; k <= kSlotCount; ++k) {
    SlotRange& s = slots_[U(k)];
    if (s.filled) s.centroid = mean(s.first(), s.last());
  }
  radius_ = 0;
  for (int i = 1; i <= n_; ++i) {
    const kit::Point3 d = Minus(LinePoint(i), centroid_);
    // The radius is the largest offset along a single axis and not a distance: an atom at (3, 4,
    // 0) from the centroid counts as 4, not 5.
    radius_ = std::max({radius_, std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
  }
}

int MoleculeSet::SlotOfAtom(int atom) const {
  for (int k = 1; k <= kSlotCount; ++k)
    if (slots_[U(k)].Holds(atom)) return k;
  return 0;
}

kit::Point3 MoleculeSet::LinePoint(int atom) const {
  const kit::AtomXyz p = text_.AtomCoords(atom);
  return {p.x, p.y, p.z};
}

// The atom's coordinate copy and line := p; the line keeps columns 31..lastColumn (0: to its end).
void MoleculeSet::PutAtom(int atom, kit::Point3 p, int lastColumn) {
  kit::TVector4& c = model_.Coords[U(atom) + 3];
  c.x = p.x;
  c.y = p.y;
  c.z = p.z;
  const std::size_t index = U(atom) + 3;
  const std::string_view old = text_.Line(index);
  // Columns 1 to 30 are the three coordinates written anew, so only what follows them is taken
  // from the old line.
  const std::string rest(lastColumn > 0 ? kit::Field(old, 31, lastColumn) : kit::Field(old, 31, 1 << 30));
  text_.SetLine(index, kit::FormatCoord(p.x) + kit::FormatCoord(p.y) + kit::FormatCoord(p.z) + rest);
}

// ---------------------------------------------------------------- placing

void MoleculeSet::TakeDragBase() {
  for (int i = 1; i <= n_; ++i) {
    const kit::Point3 p = LinePoint(i);
    model_.WorkCoords[U(i) + 3] = {p.x, p.y, p.z, 0};
  }
}

// The angles count from the drag base, not from the last position, so repeated calls do not add up
// and rounding in the lines does not build up. TakeDragBase must come before the first call of a
// drag.
void MoleculeSet::RotateSelectedMolecule(int slot, double thetaX, double thetaY, double thetaZ) {
  if (slot < 1 || slot > kSlotCount || !slots_[U(slot)].filled) return;
  const SlotRange& s = slots_[U(slot)];
  for (int i = s.first(); i <= s.last(); ++i) {
    kit::Point3 v = Minus(Xyz(model_.WorkCoords[U(i) + 3]), s.centroid);
    v = TurnZ(TurnX(TurnY(v, thetaY), thetaX), thetaZ);
    PutAtom(i, Plus(v, s.centroid), 0);
  }
}

bool MoleculeSet::MovePad(RotationPad& pad, int slot, kit::Point3 centre, int x, int y) {
  bool moved = false;
  // Both buttons together turn nothing, just like none.
  if (slot >= 1 && slot <= kSlotCount && slots_[U(slot)].filled && pad.leftDrag != pad.rightDrag) {
    const SlotRange& s = slots_[U(slot)];
    if (pad.leftDrag) {
      pad.ay = PadStep(pad.ay, x - pad.lastX);
      pad.ax = PadStep(pad.ax, y - pad.lastY);
    } else {
      pad.az = PadStep(pad.az, pad.lastX - x);
    }
    for (int i = s.first(); i <= s.last(); ++i) {
      kit::Point3 v = Minus(LinePoint(i), centre);
      // Unlike RotateSelectedMolecule, this turns the current line coordinates, so each move adds
      // its step to the turns before it.
      v = pad.leftDrag ? TurnY(TurnX(v, pad.ax), pad.ay) : TurnZ(v, pad.az);
      PutAtom(i, Plus(v, centre), 0);
    }
    moved = true;
  }
  // The last point follows the mouse even when nothing turned, so the next displacement covers one
  // move only.
  pad.lastX = x;
  pad.lastY = y;
  return moved;
}

void MoleculeSet::MirrorMolecule(int slot) {
  if (slot < 1 || slot > kSlotCount || !slots_[U(slot)].filled) return;
  const SlotRange& s = slots_[U(slot)];
  for (int i = s.first(); i <= s.last(); ++i) {
    kit::Point3 p = LinePoint(i);
    // With the centroid at x = 2, an atom at 5 goes to -1. The mean of x is unchanged, so the
    // stored centroid remains valid.
    p.x = 2 * s.centroid.x - p.x;
    PutAtom(i, p, 0);
  }
}

void MoleculeSet::ApplyFrontView() {
  ComputeSetCentroids();
  std::vector<kit::Point3> q;
  for (int k = 1; k <= kSlotCount; ++k)
    if (slots_[U(k)].filled) q.push_back(slots_[U(k)].centroid);
  if (q.size() == 3) {
    const kit::Point3 nrm = kit::PlaneNormal(q[0], q[1], q[2]);
    // Takes a point far along the normal of the centroids' plane, seen from the first centroid.
    // The steps below turn this direction towards the z axis, and d repeats by hand each half turn
    // put into the matrix.
    kit::Point3 d = Minus({10000 * nrm.x, 10000 * nrm.y, 10000 * nrm.z}, q[0]);
    kit::TMatrix4 m = kit::MakeTranslation({-q[0].x, -q[0].y, -q[0].z, 1});
    if (d.z < -1e-5) {
      m = kit::MulMatrixMatrix(m, kit::MakeRotationXDeg(180));
      d.y = -d.y;
      d.z = -d.z;
    }
    // After the two half turns neither d.x nor d.z is below the tolerance's negative, so the
    // angles can be taken from absolute values.
    if (d.x < -1e-5) {
      m = kit::MulMatrixMatrix(m, kit::MakeRotationZDeg(-180));
      d.y = -d.y;
      d.x = -d.x;
    }
    // For d.x = 3 and d.z = 4 this is atan(0.75), about 36.9 degrees. A d.z near zero is handled
    // apart to avoid the division.
    const double a = std::fabs(d.z) > 1e-5 ? std::atan(std::fabs(d.x / d.z)) * 180 / kPi
                     : std::fabs(d.x) < 1e-5 ? 0.0
                                             : 90.0;
    m = kit::MulMatrixMatrix(m, kit::MakeRotationYDeg(a));
    const double len = std::sqrt(d.x * d.x + d.z * d.z);
    const double b = std::fabs(len) > 1e-5 ? std::atan(std::fabs(d.y / len)) * 180 / kPi
                     : std::fabs(d.y) < 1e-5 ? 0.0
                                             : 90.0;
    m = kit::MulMatrixMatrix(m, kit::MakeRotationXDeg(d.y < -1e-5 ? b : -b));
    // The turned points are collected first because their mean must be known before any line is
    // written.
    std::vector<kit::Point3> p(U(n_) + 1);
    kit::Point3 mean;
    for (int i = 1; i <= n_; ++i) {
      const kit::Point3 o = LinePoint(i);
      const kit::TVector4 r = kit::MulVectorMatrix({o.x, o.y, o.z, 1}, m);
      p[U(i)] = Plus({r.x, r.y, r.z}, q[0]);
      mean = Plus(mean, p[U(i)]);
    }
    mean = {mean.x / n_, mean.y / n_, mean.z / n_};
    for (int i = 1; i <= n_; ++i) PutAtom(i, Minus(p[U(i)], mean), 80);
  }
  ComputeSetCentroids();
}

// The turn is written into the lines themselves, so a second call with the same angles would turn
// the set further.
void MoleculeSet::TurnSetAsShown(double viewX, double viewY, double viewZ) {
  ComputeSetCentroids();
  for (int i = 1; i <= n_; ++i) PutAtom(i, TurnY(TurnX(TurnZ(LinePoint(i), viewZ), viewX), viewY), 0);
  ComputeSetCentroids();
}

void MoleculeSet::DrawShiftField(ShiftField& field) {
  // The layout reads the centroids that the front view has just recomputed, so this order matters.
  ApplyFrontView();
  LayoutShiftField(field);
}

void MoleculeSet::LayoutShiftField(ShiftField& field) const {
  field.Rx = field.Ry = -1e30;
  for (int k = 1; k <= kSlotCount; ++k) {
    const SlotRange& s = slots_[U(k)];
    if (!s.filled) continue;
    field.Rx = std::max(field.Rx, std::fabs(s.centroid.x - centroid_.x));
    field.Ry = std::max(field.Ry, std::fabs(s.centroid.y - centroid_.y));
  }
  // The range is at least twice the extent of the last filled slot: offsets up to 3 with an extent
  // of 4 give 8. Without a filled slot both ranges end at 0 and no markers are shown.
  if (2 * ex_ > field.Rx) field.Rx = 2 * ex_;
  if (2 * ey_ > field.Ry) field.Ry = 2 * ey_;
  // A width of 200 gives S = 90 and H2 = 100. Since no centroid lies beyond the range, markers
  // fall between 10 and 190 before the label offsets.
  field.S = field.width * 45 / 100;
  field.H2 = field.width / 2;
  field.markersShown = field.Rx > 0 && field.Ry > 0 && field.S > 0;
  field.px.fill(0);
  field.py.fill(0);
  if (!field.markersShown) return;
  for (int k = 1; k <= kSlotCount; ++k) {
    const SlotRange& s = slots_[U(k)];
    if (!s.filled) continue;
    field.px[U(k)] = static_cast<int>(std::nearbyint((s.centroid.x - centroid_.x) * field.S / field.Rx + field.H2)) + field.ox;
    // The offset is subtracted because pixel rows grow downwards while y grows upwards.
    field.py[U(k)] = static_cast<int>(std::nearbyint(field.H2 - (s.centroid.y - centroid_.y) * field.S / field.Ry)) + field.oy;
  }
}

void MoleculeSet::PickShiftMarker(ShiftField& field, int x, int y) const {
  // The drag starts even when no marker can be chosen; DragShiftMarker then refuses because chosen
  // is 0.
  field.dragging = true;
  field.chosen = 0;
  if (!field.markersShown) return;
  double best = 1e30;
  for (int k = 1; k <= kSlotCount; ++k) {
    if (!slots_[U(k)].filled) continue;
    const double dx = field.px[U(k)] - x, dy = field.py[U(k)] - y;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      field.chosen = k;
      best = d;
    }
  }
}

bool MoleculeSet::DragShiftMarker(ShiftField& field, int x, int y) {
  if (!field.dragging || field.chosen == 0 || !field.markersShown) return false;
  SlotRange& s = slots_[U(field.chosen)];
  if (!s.filled) return false;
  const int yUp = field.height - y;
  // Maps pixels back to coordinates: with H2 = 100, S = 90 and Rx = 8, x = 145 lies 4 to the right
  // of the set's centroid. That centroid and the ranges stay fixed during the drag, so the scale
  // does not shift under the mouse.
  const double xNew = static_cast<double>(x - field.H2) / field.S * field.Rx + centroid_.x;
  const double yNew = static_cast<double>(yUp - field.H2) / field.S * field.Ry + centroid_.y;
  const double dx = xNew - s.centroid.x, dy = yNew - s.centroid.y;
  s.centroid.x = xNew;
  s.centroid.y = yNew;
  for (int i = s.first(); i <= s.last(); ++i) {
    const std::size_t index = U(i) + 3;
    const kit::Point3 p = LinePoint(i);
    const std::string_view old = text_.Line(index);
    // The first 20 characters hold x and y; z and everything after it are kept as they stand.
    text_.SetLine(index, kit::FormatCoord(p.x + dx) + kit::FormatCoord(p.y + dy) +
                             std::string(old.size() > 20 ? old.substr(20) : std::string_view()));
    // Reading the line back gives Coords the values as the text holds them, rounding included.
    const kit::Point3 back = LinePoint(i);
    model_.Coords[index] = {back.x, back.y, back.z, model_.Coords[index].w};
  }
  const int k = field.chosen;
  field.px[U(k)] = static_cast<int>(std::nearbyint((s.centroid.x - centroid_.x) * field.S / field.Rx + field.H2)) + field.ox;
  field.py[U(k)] = static_cast<int>(std::nearbyint(field.H2 - (s.centroid.y - centroid_.y) * field.S / field.Ry)) + field.oy;
  return true;
}

}  // namespace zx::didedevo
