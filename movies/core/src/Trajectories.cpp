/*
 * Keeps movie trajectories as fixed-column text lines and turns them into editor state, profile
 * curves and changes of a molecule. ReadMoviesBlock fills the MovieEditor that the editor
 * functions share; pressing a kind button loads the line at the current number, picks fill the
 * atom chain, and StoreTrajectory puts the result back into the list that WriteMoviesBlock appends
 * to the molecule text. For a time step, ApplyTimeStep reads the same columns, takes the fraction
 * reached from ProfileValue and applies the value in between. The columns read here must therefore
 * match the layout that TrajectoryLine builds.
 */
#include "movies/Trajectories.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datafiles/TextHelpers.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/TextFields.h"

namespace zx::movies {

namespace {

// Pads to five characters but does not cut, so the columns after it keep their places only for
// values from -9999 to 99999.
std::string Right5(int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%5d", v);
  return buf;
}

bool Blank(const std::string& s) { return StripBlanks(s).empty(); }

// A field without its outer blanks; blanks inside it are removed only where they stand.
std::string_view Trimmed(const std::string& line, int from, int to) {
  // The view points into the line, so it must not outlive that string.
  std::string_view t = kit::Field(line, from, to);
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}
double Number(const std::string& line, int from, int to) {
  // The text is converted straight from the view; StripBlanks is needed only when a blank is left
  // between characters.
  const std::string_view t = Trimmed(line, from, to);
  return t.find(' ') == std::string_view::npos ? TextToFloat(t) : TextToFloat(StripBlanks(t));
}
int Integer(const std::string& line, int from, int to) {
  const std::string_view t = Trimmed(line, from, to);
  return t.find(' ') == std::string_view::npos ? TextToInt(t) : TextToInt(StripBlanks(t));
}
bool BlankField(const std::string& line, int from, int to) { return Trimmed(line, from, to).empty(); }

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Buttons 12 and 13, like any number without its own case, get the blending caption.
const char* BeginCaption(int button) {
  switch (button) {
    case 15: return "Begin length";
    case 16: return "Begin angle";
    case 17: return "Begin dihedral";
    case 18: return "Begin improper";
    default: return "Begin blending";
  }
}
const char* EndCaption(int button) {
  switch (button) {
    case 15: return "End length";
    case 16: return "End angle";
    case 17: return "End dihedral";
    case 18: return "End improper";
    default: return "End blending";
  }
}

void ClearHighlight(MovieEditor& e) { std::fill(e.highlight.begin(), e.highlight.end(), false); }

// Atoms count from 1. Numbers outside the vector are ignored, so an unset atom 0 does no harm.
void Highlight(MovieEditor& e, int atom) {
  if (atom >= 1 && static_cast<std::size_t>(atom) < e.highlight.size())
    e.highlight[static_cast<std::size_t>(atom)] = true;
}

// The range test comes before the lookup, so an unset atom 0 or a number past the last atom counts
// as not bonded.
bool Bonded(const MovieMolecule& m, int i, int j) {
  const int n = m.AtomCount();
  if (i < 1 || j < 1 || i > n || j > n || i == j) return false;
  return m.model.Bond(i, j) != 0;
}

// Blending values are held to -100..100; blank counts as 100.
std::string BlendValue(const std::string& text) {
  // Text within the range is handed back as typed, not reformatted: "150" gives "100", "-150"
  // gives "-100" and "37.5" stays "37.5".
  if (Blank(text)) return "100";
  const double v = TextToFloat(StripBlanks(text));
  if (v > 100) return "100";
  if (v < -100) return "-100";
  return text;
}

}  // namespace

// ------------------------------------------------------------------------------ profile

ControlPoints DefaultControlPoints(const ProfileBox& box) {
  const int w = box.width, h = box.height, q = box.q();
  // Subtracting w / 4 keeps both handles equally far from the edges under integer division: width
  // 10 gives 2 and 8, where 3 * w / 4 would give 7.
  return {w / 4, h - q, w - w / 4, h - q};
}

// Cubic Hermite curve from y0 at t = 0 to yE at t = 1, with end slopes 2 * y1 and 2 * y2. At t =
// 0.5 it gives (y0 + yE) / 2 + (y1 - y2) / 4, so equal y1 and y2 put the middle halfway between
// the ends.
double ProfileCurveY(double t, double y0, double yE, double y1, double y2) {
  const double t2 = t * t, t3 = t2 * t;
  const double h00 = 2 * t3 - 3 * t2 + 1, h01 = -2 * t3 + 3 * t2, h10 = t3 - 2 * t2 + t, h11 = t3 - t2;
  return y0 * h00 + yE * h01 + 2 * y1 * h10 + 2 * y2 * h11;
}

// Fraction of the way from begin to end value at time t, measured as the curve's distance from y0
// in units of q. With y0 = 2q it runs from 0 to 1 in both branches: (2q - q) / q when rising, (3q
// - 2q) / q when falling. The result is not clamped, so a curve that overshoots gives a fraction
// outside 0..1.
double ProfileValue(const std::string& line, double t, const ProfileBox& box) {
  const double q = box.q();
  // A box with no usable q gives 0, which keeps the begin value and avoids the division.
  if (q < 1e-30) return 0;
  const double y1 = Integer(line, 56, 60), y2 = Integer(line, 66, 70);
  const double y0 = box.y0();
  if (Number(line, 41, 50) > Number(line, 31, 40)) return (y0 - ProfileCurveY(t, y0, q, y1, y2)) / q;
  return (ProfileCurveY(t, y0, 3 * q, y1, y2) - y0) / q;
}

int ClampMovieSteps(int steps) { return std::clamp(steps, kMinMovieSteps, kMaxMovieSteps); }

void LayOutProfile(const ProfileBox& box, const ControlPoints& p, std::optional<bool> rising, int steps,
                   ProfileDrawing& d) {
  const int w = box.width, y0 = box.y0(), q = box.q();
  d.handle1From = {0, y0};
  d.handle1To = {p.x1, p.y1};
  d.handle2From = {w, y0};
  d.handle2To = {p.x2, p.y2};
  d.hasCurve = rising.has_value();
  d.pointCount = 0;
  // Without a known direction only the handles are set; pointCount stays 0, so the curve and line
  // fields must not be read.
  if (!rising) return;
  // A rising value ends at the smaller y, the same levels q and 3q that ProfileValue uses, so the
  // drawing and the playback agree.
  const int level = *rising ? q : 3 * q;
  d.rampFrom = {0, y0};
  d.rampTo = {w, level};
  d.levelFrom = {0, level};
  d.levelTo = {w, level};
  // The clamp bounds the index into d.curve; n steps need n + 1 points because both ends are
  // drawn.
  const int n = ClampMovieSteps(steps);
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    const double y = ProfileCurveY(t, y0, level, p.y1, p.y2);
    d.curve[static_cast<std::size_t>(k)] = {static_cast<int>(std::lround(w * t)), static_cast<int>(std::lround(y))};
  }
  d.pointCount = n + 1;
}

// Compares squared distances, so no root is needed. A tie goes to point 2, which also keeps
// handles lying on each other reachable.
int ChooseDraggedPoint(const ControlPoints& p, int x, int y) {
  const long d1 = static_cast<long>(p.x1 - x) * (p.x1 - x) + static_cast<long>(p.y1 - y) * (p.y1 - y);
  const long d2 = static_cast<long>(p.x2 - x) * (p.x2 - x) + static_cast<long>(p.y2 - y) * (p.y2 - y);
  return d1 < d2 ? 1 : 2;
}

// ------------------------------------------------------------------------------ lines

std::optional<std::string> TrajectoryLine(const TrajectoryFields& f, std::string& message) {
  // The widths are checked before the line is built, because a longer value would push the later
  // columns to the right.
  for (const std::string* v : {&f.begin, &f.end})
    if (v->size() > kValueWidth) {
      message = "The value " + *v + " is longer than 10 characters";
      return std::nullopt;
    }
  // Columns: number 1-5, kind 6-10, atoms 11-30 in fives, begin 31-40, end 41-50, then x1, y1, x2,
  // y2 in fives up to 70.
  return Right5(f.number) + Right5(f.kind) + Right5(f.a) + Right5(f.b) + Right5(f.c) + Right5(f.d) +
         kit::PadLeft10(f.begin) + kit::PadLeft10(f.end) + Right5(f.points.x1) + Right5(f.points.y1) +
         Right5(f.points.x2) + Right5(f.points.y2);
}

std::string TrajectoryField(const std::string& line, int from, int to) {
  return StripBlanks(kit::Field(line, from, to));
}

// A line counts as a trajectory when its kind columns are not blank; the other fields may still be
// empty.
bool HoldsTrajectory(const std::string& line) { return !TrajectoryField(line, 6, 10).empty(); }

// ------------------------------------------------------------------------------ editor

int KindOfButton(int button) {
  switch (button) {
    case 15: return kLengthKind;
    case 16: return kAngleKind;
    case 17: return kDihedralKind;
    case 18: return kImproperKind;
    case 12: return kFourAtomBlendKind;
    case 13: return kThreeAtomBlendKind;
    default: return 0;
  }
}

// Inverse of KindOfButton, found by trying the known buttons, so the pairs are kept in one place.
// A kind without a button gives 0.
int ButtonOfKind(int kind) {
  for (int b : kKindButtons)
    if (KindOfButton(b) == kind) return b;
  return 0;
}

int RequiredAtoms(int button) {
  switch (button) {
    case 15: return 2;
    case 16: return 3;
    case 17:
    case 18:
    case 12:
    case 13: return 4;
    default: return 0;
  }
}

// The number counts from 1. One past the last entry is the slot for a new trajectory and gives an
// empty line, which readers take as blank fields.
std::string MovieEditor::shownLine() const {
  if (number < 1 || static_cast<std::size_t>(number) > trajectories.size()) return {};
  return trajectories[static_cast<std::size_t>(number) - 1];
}

void ResetEditorControls(MovieEditor& e) {
  e.chain = {};
  // The flag starts true and picks can only clear it, so it must be reset before another chain is
  // picked.
  e.bonded = true;
  e.label1Shown = e.label2Shown = e.label3Shown = false;
  e.edit1Shown = e.edit2Shown = e.panel3Shown = false;
}

void ReadMoviesBlock(MovieEditor& e, const kit::MoleculeText& loaded) {
  e.trajectories.clear();
  e.loaded = false;
  const std::vector<std::string>& lines = loaded.lines();
  const std::string counts(loaded.Line(3));
  // Counts that are not numbers become 0, which just starts the search for the block earlier.
  const int n = TryTextToInt(TrajectoryField(counts, 1, 3)).value_or(0);
  const int m = TryTextToInt(TrajectoryField(counts, 4, 6)).value_or(0);
  if (!lines.empty()) {
    const std::size_t last = lines.size() - 1;
    // The first four lines and the n + m atom and bond lines end at index n + m + 3. With 3 atoms
    // and 2 bonds the search starts at 8, the last bond line.
    std::size_t j = static_cast<std::size_t>(std::max(n + m + 3, 0));
    while (j < last && lines[j] != "MOVIES") ++j;
    if (j <= last && lines[j] == "MOVIES") {
      // The loop stops before the last line of the text, so that line is never taken as a
      // trajectory.
      for (std::size_t k = j + 1; k < last && lines[k] != "END MOVIES"; ++k) e.trajectories.push_back(lines[k]);
      e.loaded = !e.trajectories.empty();
      e.maximum = static_cast<int>(e.trajectories.size()) + 1;
    }
  }
  // The whole text is kept even when it has no block, because WriteMoviesBlock rebuilds the
  // molecule part from it.
  e.source = lines;
}

std::vector<std::string> WriteMoviesBlock(const MovieEditor& e, const std::string& stamp) {
  std::vector<std::string> out{"", "  Zelvix " + stamp};
  // The first two source lines are replaced by the new ones above. Copying stops at "M  END", so
  // an old block after it is not written a second time.
  for (std::size_t k = 2; k < e.source.size(); ++k) {
    out.push_back(e.source[k]);
    if (e.source[k] == "M  END") break;
  }
  out.emplace_back("MOVIES");
  out.insert(out.end(), e.trajectories.begin(), e.trajectories.end());
  out.emplace_back("END MOVIES");
  return out;
}

bool StoreTrajectory(MovieEditor& e, int number, int button, std::string& message) {
  // Only the end value is required here. A blank begin value becomes 100 for the blend kinds and
  // stays blank for the others.
  if (Blank(e.edit2)) {
    message = kMissingEndText;
    return false;
  }
  TrajectoryFields f;
  f.number = number;
  f.kind = KindOfButton(button);
  f.begin = e.edit1;
  f.end = e.edit2;
  if (f.kind == kFourAtomBlendKind || f.kind == kThreeAtomBlendKind) {
    f.begin = BlendValue(f.begin);
    f.end = BlendValue(f.end);
  }
  f.a = e.chain[0];
  f.b = e.chain[1];
  f.c = e.chain[2];
  f.d = e.chain[3];
  f.points = e.stored;
  const std::optional<std::string> line = TrajectoryLine(f, message);
  if (!line) return false;
  // The edit fields change only after the line was built, so a value that is too long leaves the
  // editor as it was. Blend values come back limited.
  e.edit1 = f.begin;
  e.edit2 = f.end;
  // With 3 entries, number 2 replaces the second and number 4 appends. Numbers below 1 append too,
  // so the list has no gaps.
  if (number < 1 || e.trajectories.size() < static_cast<std::size_t>(number))
    e.trajectories.push_back(*line);
  else
    e.trajectories[static_cast<std::size_t>(number) - 1] = *line;
  e.maximum = static_cast<int>(e.trajectories.size()) + 1;
  e.loaded = true;
  e.modified = false;
  return true;
}

// Each handle is taken from the line only when both its coordinates are there; otherwise that
// handle alone gets its default.
void LoadControlPoints(MovieEditor& e) {
  const std::string line = e.shownLine();
  const ControlPoints def = DefaultControlPoints(e.box);
  ControlPoints p = def;
  if (!TrajectoryField(line, 51, 55).empty() && !TrajectoryField(line, 56, 60).empty()) {
    p.x1 = Integer(line, 51, 55);
    p.y1 = Integer(line, 56, 60);
  }
  if (!TrajectoryField(line, 61, 65).empty() && !TrajectoryField(line, 66, 70).empty()) {
    p.x2 = Integer(line, 61, 65);
    p.y2 = Integer(line, 66, 70);
  }
  e.stored = e.editing = p;
}

// Tells whether the end value is above the begin value; empty when either is blank or not a
// number, and then LayOutProfile draws no curve. Equal values count as not rising.
std::optional<bool> ProfileRising(const MovieEditor& e) {
  const std::string line = e.shownLine();
  std::string begin = TrajectoryField(line, 31, 40), end = TrajectoryField(line, 41, 50);
  if (begin.empty() || end.empty()) {
    // Both values are replaced together, so a stored begin is never compared with an end that was
    // just typed.
    begin = StripBlanks(e.edit1);
    end = StripBlanks(e.edit2);
  }
  if (begin.empty() || end.empty()) return std::nullopt;
  const std::optional<double> b = TryTextToFloat(begin), f = TryTextToFloat(end);
  if (!b || !f) return std::nullopt;
  return *f > *b;
}

void SetUpTrajectoryEditor(MovieEditor& e, int button) {
  e.label2 = BeginCaption(button);
  e.label3 = EndCaption(button);
  e.label1Shown = e.label2Shown = e.label3Shown = true;
  e.edit1Shown = e.edit2Shown = e.panel3Shown = true;
  e.edit1Enabled = true;
  e.picking = true;
  e.required = RequiredAtoms(button);
  LoadControlPoints(e);
}

// Shows the line at the current number for the pressed button. The old state is cleared first,
// because the early returns below leave the controls hidden. Since picked is 0, a new pick
// overwrites a loaded chain from its first atom.
void LoadTrajectoryIntoEditor(MovieEditor& e) {
  e.edit1.clear();
  e.edit2.clear();
  ResetEditorControls(e);
  e.fileButtonsEnabled = false;
  e.hover = {};
  e.picked = 0;
  e.picking = false;
  ClearHighlight(e);
  const std::string line = e.shownLine();
  if (!e.loaded || !HoldsTrajectory(line)) {
    SetUpTrajectoryEditor(e, e.pressed);
    return;
  }
  const int kind = Integer(line, 6, 10);
  e.label2 = std::string("Trajectory is assigned to ") + KindCaption(kind);
  e.label2Shown = true;
  // A line of another kind only shows its caption, so its values are not edited under the wrong
  // button.
  if (kind != KindOfButton(e.pressed)) return;
  e.picking = true;
  e.edit1 = TrajectoryField(line, 31, 40);
  e.edit2 = TrajectoryField(line, 41, 50);
  if (kind == kFourAtomBlendKind || kind == kThreeAtomBlendKind) {
    e.edit1Enabled = true;
    if (e.edit1.empty()) e.edit1 = "100";
    if (e.edit2.empty()) e.edit2 = "100";
  }
  const bool a = !TrajectoryField(line, 11, 15).empty(), b = !TrajectoryField(line, 16, 20).empty();
  const bool c = !TrajectoryField(line, 21, 25).empty();
  // A length needs two atoms, the other kinds at least three. An incomplete chain is not loaded,
  // though the values above stay in the edit fields.
  if (!(a && b && (kind == kLengthKind || c))) return;
  e.chain = {Integer(line, 11, 15), Integer(line, 16, 20), kind == kLengthKind && !c ? 0 : Integer(line, 21, 25),
             TrajectoryField(line, 26, 30).empty() ? 0 : Integer(line, 26, 30)};
  for (int atom : e.chain)
    if (atom > 0) Highlight(e, atom);
  SetUpTrajectoryEditor(e, e.pressed);
}

void ClearTrajectoryEditor(MovieEditor& e, MovieMolecule* molecule) {
  e.edit1.clear();
  e.edit2.clear();
  e.fileButtonsEnabled = true;
  ClearHighlight(e);
  ResetEditorControls(e);
  e.hover = {};
  e.picked = 0;
  e.picking = false;
  // Rebuilding from the stored lines drops lobe changes that were never stored. Without a molecule
  // this step is left out.
  if (molecule) RebuildLobesFromTrajectories(e, *molecule);
}

// Starts from cleared lobes and replays the blend lines in order, so a later line for the same
// second atom overwrites the kind of an earlier one.
void RebuildLobesFromTrajectories(const MovieEditor& e, MovieMolecule& m) {
  m.ClearLobes();
  const int n = m.AtomCount();
  auto inside = [n](int atom) { return atom >= 1 && atom <= n; };
  for (const std::string& line : e.trajectories) {
    if (!HoldsTrajectory(line)) continue;
    const int kind = Integer(line, 6, 10);
    if (kind != kFourAtomBlendKind && kind != kThreeAtomBlendKind) continue;
    const int a = Integer(line, 11, 15), b = Integer(line, 16, 20), c = Integer(line, 21, 25);
    const int d = kind == kFourAtomBlendKind ? Integer(line, 26, 30) : 0;
    // This test must come before m.lobes is indexed, since the atom numbers come from text.
    if (!inside(a) || !inside(b) || !inside(c) || (kind == kFourAtomBlendKind && !inside(d))) continue;
    AtomLobes& l = m.lobes[static_cast<std::size_t>(b)];
    const bool begin = !TrajectoryField(line, 31, 40).empty(), end = !TrajectoryField(line, 41, 50).empty();
    if (kind == kFourAtomBlendKind) {
      l.kind = 2;
      if (begin && end) {
        const long g = std::lround(Number(line, 31, 40)), h = std::lround(Number(line, 41, 50));
        l.intensity = static_cast<double>(g);
        // Rounded values of equal size with begin not above end count as inverted: -100 to 100
        // does, 100 to -100 does not.
        l.inverted = std::labs(g) == std::labs(h) && g <= h;
      }
      SetFourAtomLobe(m, b, a, c, d);
    } else {
      l.kind = 1;
      if (begin) l.intensity = static_cast<double>(std::lround(Number(line, 31, 40)));
      SetThreeAtomLobe(m, b, a, c);
    }
  }
}

void PressKindButton(MovieEditor& e, int button) {
  e.lastButton = button;
  // Must be set before loading, which compares it with the kind of the line.
  e.pressed = button;
  LoadTrajectoryIntoEditor(e);
}

void RaiseKindButton(MovieEditor& e, int button, MovieMolecule* molecule) {
  // The button is remembered although nothing is pressed any more, because ChangeTrajectoryNumber
  // stores with it.
  e.lastButton = button;
  e.pressed = 0;
  e.modified = false;
  ClearTrajectoryEditor(e, molecule);
}

bool ChangeTrajectoryNumber(MovieEditor& e, int number, bool store, std::string& message) {
  // Storing comes first: it needs the old number, chain and edit fields, which loading the new
  // number clears. A failed store still changes the number; the caller learns of it from the
  // result and the message.
  const bool stored = !store || StoreTrajectory(e, e.number, e.lastButton, message);
  e.modified = false;
  e.number = number;
  LoadTrajectoryIntoEditor(e);
  return stored;
}

// Takes one pick and completes the chain after two, three or four atoms, depending on the button.
// Missing bonds do not refuse a pick; they are collected in e.bonded and reported as a warning
// when the chain is complete.
PickOutcome PickChainAtom(MovieEditor& e, const MovieMolecule& m, int atom, int p, int q) {
  PickOutcome out;
  const bool lengthKind = e.pressed == 15;
  if (lengthKind) e.hover = {p, q};
  if (e.pressed == 0 || e.picked >= e.required) return out;
  const auto at = static_cast<std::size_t>(e.picked);
  ++e.picked;
  e.chain[at] = atom;
  // A copy taken after the new atom was stored; entries beyond the picked ones are not used.
  auto [a, b, c, d] = e.chain;
  switch (e.picked) {
    case 1:
      if (lengthKind) {
        e.chain[0] = p;
        e.chain[1] = q;
        Highlight(e, p);
        Highlight(e, q);
        // One pick on a bond supplies both atoms p and q, so the count jumps to the required
        // number and further picks are refused.
        e.picked = e.required;
        out.complete = true;
        if (!Bonded(m, p, q)) e.bonded = false;
      } else {
        Highlight(e, atom);
      }
      break;
    case 2:
      if (b == a || !Bonded(m, a, b)) e.bonded = false;
      Highlight(e, b);
      break;
    case 3:
      if (c == a || c == b || !Bonded(m, b, c)) e.bonded = false;
      Highlight(e, c);
      if (e.pressed == 16) {
        out.complete = true;
        e.label2 = "Begin angle";
        e.label3 = "End angle";
        e.label2Shown = e.label3Shown = true;
        // The begin value is measured from the present geometry and locked, so only the end value
        // is left to type.
        e.edit1 = Fixed(kit::AtomAngle(m.text(), a, b, c), 2);
        e.edit1Shown = true;
        e.edit1Enabled = false;
        e.edit2Shown = true;
      }
      break;
    default: {
      const bool repeated = d == a || d == b || d == c;
      if (e.pressed == 17) {
        // A dihedral follows the chain a-b-c-d, so c and d must be bonded; a bond from b to d
        // would close a ring of three.
        if (repeated || !Bonded(m, c, d) || Bonded(m, b, d)) e.bonded = false;
        e.label2 = "Begin dihedral";
        e.label3 = "End dihedral";
        const double w = kit::AtomDihedral(m.text(), a, b, c, d);
        e.edit1 = std::fabs(w) >= 181 ? "Error" : Fixed(w, 1);
        e.edit1Enabled = false;
      } else {
        // Here b is the centre, so d must be bonded to b and not to c.
        if (repeated || !Bonded(m, b, d) || Bonded(m, c, d)) e.bonded = false;
        if (e.pressed == 18) {
          e.label2 = "Begin improper";
          e.label3 = "End improper";
          double w = kit::AtomDihedral(m.text(), a, b, c, d);
          // A full turn is the same as none: 360 becomes 0.
          if (w > 359.999) w -= 360;
          if (w < -359.999) w += 360;
          e.edit1 = Fixed(w, 1);
          e.edit1Enabled = false;
        } else {
          e.label2 = "Begin blending";
          e.label3 = "End blending";
        }
      }
      Highlight(e, d);
      e.label2Shown = e.label3Shown = true;
      e.edit1Shown = e.edit2Shown = true;
      out.complete = true;
      break;
    }
  }
  if (out.complete) {
    e.picking = false;
    if (!e.bonded) out.warning = kNoChemicalBondText;
  }
  return out;
}

// ------------------------------------------------------------------------------ time step

StepOutcome ApplyTimeStep(MovieMolecule& molecule, const std::vector<std::string>& lines, int position,
                          int maximum, const ProfileBox& box) {
  static constexpr std::array<std::pair<int, int>, 7> fields{{{11, 15}, {16, 20}, {21, 25}, {26, 30}, {31, 40}, {41, 50}, {6, 10}}};
  StepOutcome out;
  const double t = maximum > 0 ? static_cast<double>(position) / maximum : 0;
  // The atom lines follow the coordinates once, when the step ends.
  struct WriteLines {
    // The destructor writes the pending lines on each way out, including the early return after an
    // error.
    MovieMolecule& m;
    ~WriteLines() { m.WritePendingLines(); }
  } writeLines{molecule};
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const std::string& line = lines[j];
    // A line with any of these fields blank is skipped. Unused atoms are written as 0, not blank,
    // so a stored length still passes.
    if (std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return BlankField(line, f.first, f.second); }))
      continue;
    auto name = [j] { return "Trajectory " + std::to_string(j + 1) + ": "; };
    TrajectoryOutcome applied;
    try {
      const std::array<int, 4> chain{Integer(line, 11, 15), Integer(line, 16, 20), Integer(line, 21, 25),
                                     Integer(line, 26, 30)};
      const double begin = Number(line, 31, 40), end = Number(line, 41, 50);
      const int kind = Integer(line, 6, 10);
      double f = 1;
      try {
        f = ProfileValue(line, t, box);
      } catch (const ConversionError&) {
        // Unreadable profile columns do not stop the movie; factor 1 gives the end value at
        // whatever position.
        f = 1;
      }
      // Set before the value is applied, so after an error it names the chain that failed.
      out.chain = chain;
      // With begin 100, end 120 and f 0.5 the value applied is 110.
      applied = ApplyTrajectoryValue(molecule, kind, chain[0], chain[1], chain[2], chain[3], begin + (end - begin) * f,
                                     LineWrite::kDeferred);
    } catch (const ConversionError& err) {
      applied.error = err.what();
    }
    if (!applied.notice.empty()) out.notices.push_back(name() + applied.notice);
    if (!applied.ok()) {
      out.ok = false;
      out.error = name() + applied.error;
      // The first error ends the step; changes made by earlier lines stay in the molecule.
      return out;
    }
  }
  return out;
}

}  // namespace zx::movies
