#pragma once
// The trajectories of the movie window: their fixed-column lines, the MoviesBlock that carries
// them in a molfile, the trajectory editor's state and its transitions, the chain picking and
// the time profile with the time step. No Qt: the window maps this state onto its controls.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "movies/Movie.h"

namespace zx::movies {

// ---- the time profile editor's geometry

// The editor's pixel size after scaling; y0 = H div 2 is the start level, q = H div 4 the unit.
struct ProfileBox {
  int width = 270, height = 265;
  int y0() const { return height / 2; }
  int q() const { return height / 4; }
};

// The two control points (pixels, y down); the heights give the tangents.
struct ControlPoints {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const ControlPoints&) const = default;
};
// (W div 4, H - q) and (W - W div 4, H - q).
ControlPoints DefaultControlPoints(const ProfileBox& box);

// The Hermite curve from y0 to yE with tangents 2 y1 and 2 y2, at t.
double ProfileCurveY(double t, double y0, double yE, double y1, double y2);
// The profile of one trajectory line at t: 0 at t = 0 and (y0 - q) / q at t = 1, rising
// towards q when the end value is above the begin value. 0 for an editor without height.
// Throws zx::ConversionError for a control-point or value field that is no number.
double ProfileValue(const std::string& line, double t, const ProfileBox& box);

// Step counts of a run and of the editor's curve: 10..1000.
inline constexpr int kMinMovieSteps = 10, kMaxMovieSteps = 1000;
int ClampMovieSteps(int steps);

// What the editor draws: the black base line, the two red handles, the level lines and the
// curve through steps + 1 points (steps clamped to 10..1000, at most 1001 points).
struct ProfilePoint {
  int x = 0, y = 0;
};
struct ProfileDrawing {
  ProfilePoint handle1From, handle1To, handle2From, handle2To;
  bool hasCurve = false;
  ProfilePoint rampFrom, rampTo, levelFrom, levelTo;
  int pointCount = 0;
  std::array<ProfilePoint, kMaxMovieSteps + 1> curve{};
};
// rising: the end value above the begin value; nullopt when no values are there (no curve).
void LayOutProfile(const ProfileBox& box, const ControlPoints& points, std::optional<bool> rising,
                   int steps, ProfileDrawing& drawing);
// The point a press takes: 1 when strictly nearer to point 1, else 2.
int ChooseDraggedPoint(const ControlPoints& points, int x, int y);

// ---- trajectory lines

struct TrajectoryFields {
  int number = 0, kind = 0, a = 0, b = 0, c = 0, d = 0;
  std::string begin, end;  // the edits' texts
  ControlPoints points;
};
inline constexpr std::size_t kValueWidth = 10;
// The line in its fixed columns; nullopt with a message when a value does not fit 10
// characters (it would shift the later columns).
std::optional<std::string> TrajectoryLine(const TrajectoryFields& fields, std::string& message);

// Columns of a line, blanks removed.
std::string TrajectoryField(const std::string& line, int from, int to);
// Kind field blank: the line holds no trajectory.
bool HoldsTrajectory(const std::string& line);

// ---- the editor

// Kind buttons: ToolButton15 length, 16 angle, 17 dihedral, 18 improper, 12 four-atom blending,
// 13 three-atom blending.
inline constexpr std::array<int, 6> kKindButtons{15, 16, 17, 18, 12, 13};
int KindOfButton(int button);   // 0 for others
int ButtonOfKind(int kind);     // 0 for others
int RequiredAtoms(int button);  // 2, 3 or 4; 0 for others

inline constexpr const char* kMissingEndText = "Missing End value";
inline constexpr const char* kNoChemicalBondText = "No chemical bond";
inline constexpr const char* kSaveItText = "Save it?";
inline constexpr int kStartMaximum = 50;

struct MovieEditor {
  std::vector<std::string> trajectories;  // SynTraject
  std::vector<std::string> source;        // SynMemo1: the loaded molecule's lines
  int number = 1;                         // SpinEdit1
  int maximum = kStartMaximum;
  int pressed = 0;     // the kind button down, 0 none
  int lastButton = 0;  // the kind button clicked last
  std::string edit1, edit2;
  bool edit1Enabled = true;
  std::string label2, label3;
  bool label1Shown = false, label2Shown = false, label3Shown = false;
  bool edit1Shown = false, edit2Shown = false, panel3Shown = false;
  bool fileButtonsEnabled = true;  // ToolButton1 and ToolButton2
  std::array<int, 4> chain{};      // A, B, C, D
  int picked = 0, required = 0;
  bool picking = false;
  std::array<int, 2> hover{};
  bool bonded = true;
  bool loaded = false, modified = false;
  std::vector<bool> highlight;  // 1..n
  ProfileBox box;
  ControlPoints stored, editing;
  std::string shownLine() const;  // line `number`, or ""
};

// The editor part of the controls reset: chain 0, bonded, labels, edits and the profile hidden.
void ResetEditorControls(MovieEditor& editor);
// Reads the trajectories after "MOVIES" (from line n + m + 3 of the loaded text) up to "END
// MOVIES" or the text's last line, which is never one; the source text becomes the loaded text.
void ReadMoviesBlock(MovieEditor& editor, const kit::MoleculeText& loaded);
// The file: empty name line, "  Zelvix " + stamp, the source's lines from its third through
// "M  END" (or its end), "MOVIES", the trajectories, "END MOVIES".
std::vector<std::string> WriteMoviesBlock(const MovieEditor& editor, const std::string& stamp);

// Stores the editor's values as trajectory `number` of the button's kind: appended when there
// are fewer lines, else replacing it. False with the message when the end value is blank or a
// value is too long.
bool StoreTrajectory(MovieEditor& editor, int number, int button, std::string& message);
// Opens the editor for a new trajectory of the pressed kind.
void SetUpTrajectoryEditor(MovieEditor& editor, int button);
// Shows trajectory `number` for the pressed button (set up anew when there is none). Throws
// zx::ConversionError for an atom field that is no number.
void LoadTrajectoryIntoEditor(MovieEditor& editor);
// Closes the editor; the lobes go back to their start state.
void ClearTrajectoryEditor(MovieEditor& editor, MovieMolecule* molecule);
// The lobe start state of every blending trajectory. Throws zx::ConversionError for a field
// that is no number.
void RebuildLobesFromTrajectories(const MovieEditor& editor, MovieMolecule& molecule);

// A kind button pressed: the other buttons are raised by the window, then the trajectory shown.
void PressKindButton(MovieEditor& editor, int button);
// A kind button raised (the window asked "Save it?" and stored first when wanted).
void RaiseKindButton(MovieEditor& editor, int button, MovieMolecule* molecule);

// SpinEdit1 changed from editor.number to `number`: with `store` (unsaved edits and "Save it?"
// answered Yes) the edits are stored under the old number first; then the new one is shown.
// False with the message when the store was refused (the new number is shown all the same).
bool ChangeTrajectoryNumber(MovieEditor& editor, int number, bool store, std::string& message);

// One right click of the picking: `atom` the atom under the cursor, (p, q) the bond there (the
// length kind). Returns the warning to show when the click completed a chain that breaks the
// bond rules.
struct PickOutcome {
  bool complete = false;
  std::string warning;
};
PickOutcome PickChainAtom(MovieEditor& editor, const MovieMolecule& molecule, int atom, int p, int q);

// The rising direction of the profile shown: the values of the shown line, else the edits'.
std::optional<bool> ProfileRising(const MovieEditor& editor);
// The stored points of the shown line (the defaults where a pair is blank) become the editing
// ones. Throws zx::ConversionError for a field that is no number.
void LoadControlPoints(MovieEditor& editor);

// ---- the time step

struct StepOutcome {
  bool ok = true;
  std::string error;                 // the first failing trajectory, named
  std::vector<std::string> notices;  // said once each
  std::array<int, 4> chain{};        // the chain of the last line applied
};
// Applies every trajectory line at t = position / maximum in order. A line with a blank field
// is skipped; the first line that fails (a field that is no number, a refused value, atoms in
// line) ends the step with its message.
StepOutcome ApplyTimeStep(MovieMolecule& molecule, const std::vector<std::string>& lines, int position,
                          int maximum, const ProfileBox& box);

}  // namespace zx::movies
