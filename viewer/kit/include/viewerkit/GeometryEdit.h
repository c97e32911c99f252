#pragma once
// The edits of the molecule window's editing modes, on the model and the molecule text: a typed
// bond length, angle or dihedral rebuilt through a small working chain of internal coordinates,
// the turn of a group about a bond, the picked angle laid into the XY plane, the bond lines of
// the bond selector, the element arrows, the colours of the element table and the plane fitted
// through marked atoms.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::kit {

inline constexpr const char* kAtomsInLineText = "Atoms in line, no dihedral angle";
inline constexpr const char* kSelectedInLineText = "Selected atoms are in line";
inline constexpr const char* kIncorrectValueText = "Incorrect value";
inline constexpr const char* kSelfBondText = "An atom cannot be bonded to itself";
inline constexpr const char* kTooManyBondsText = "A molecule holds at most 999 bonds";

// The editing modes: atom (element), bond (length, type, rotation), angle, dihedral, improper.
enum class EditMode { kNone, kAtom, kBond, kAngle, kDihedral, kImproper };

// The picks of an editing mode: atoms[1..count] in picking order.
struct EditPicks {
  int count = 0;
  int needed = 0;
  std::array<int, 5> atoms{};
  bool valid = true;  // bonded as the mode needs
  bool Complete() const { return needed > 0 && count == needed && valid; }
};

// The working chain of a typed edit, 1-based: points W, rows R (distance, angle, dihedral) and the
// distance, angle and dihedral references D, B, C. Points 1..3 are the fixed reference points.
struct WorkChain {
  std::vector<Point3> W;
  std::vector<TInternalRow> R;
  std::vector<int> D, B, C;
  explicit WorkChain(std::size_t size) : W(size), R(size), D(size), B(size), C(size) {}
};

// Rows 4..count from the points by the fixed chain on the picked atoms (rows 1..3 as they are).
void WorkCartesianToInternal(WorkChain& w, int count, int pickCount);
// Points 4..count from their rows; false with the message (the later points keep their
// coordinates) when a row's reference is not below it.
bool WorkInternalToCartesian(WorkChain& w, int count, std::string& message);
// A working chain on the model: rows 1..3 the frame points with their model rows, then the
// atoms' Coords from row 4 on (room for `atoms` and a few rows more).
WorkChain LoadWorkChain(const TMoleculeModel& model, const std::vector<int>& atoms);
// Every atom flagged in BranchFlags moved by -delta.
void ShiftFlaggedAtoms(TMoleculeModel& model, Point3 delta);

// What an edit did: moved is false when nothing changed; message is the box to show.
struct EditOutcome {
  bool moved = false;
  std::string message;
};
// The typed value of the mode's internal coordinate (bond length, angle at the second picked
// atom, dihedral of the four) applied to the last picked atom and the atoms flagged in
// BranchFlags; then the internal coordinates rebuilt and every atom line rewritten. Runs only
// on a complete, valid pick; refuses a bond length of 0 or less, a result that is not finite and
// a dihedral on atoms in line, moving nothing.
EditOutcome ApplyGeometryEdit(TMoleculeModel& model, MoleculeText& text, EditMode mode,
                              const EditPicks& picks, double value);

// The flagged atoms turned from their WorkCoords about the line a->b by `degrees` (the bar's
// sense of MakeAxisRotation): Coords and atom lines rewritten.
void RotateBranch(TMoleculeModel& model, MoleculeText& text, TVector4 a, TVector4 b,
                  double degrees);

// The whole molecule turned so that the three atoms lie in a plane of constant z, the first of
// them in front of the centroid, and centred on its centroid. False with kSelectedInLineText
// (nothing changed) when the angle at the first atom is within 10 degrees of 0 or 180. Throws
// zx::ConversionError for a coordinate that is no number.
bool LayAngleIntoXYPlane(TMoleculeModel& model, MoleculeText& text, int p1, int p2, int p3,
                         std::string& message);

// ---- bond lines (bond k on line n + k + 3)

// The first bond line joining a and b in either order (its bond number), or 0.
int FindBondLine(const MoleculeText& text, int a, int b);
// The code of a bond selector entry ("Single" ... "Resonance hybrid blending"), 0 for others.
int BondCodeOfEntry(std::string_view entry);
// Columns 8-9 of the pair's bond line := the code; false when the pair has no line.
bool SetBondCode(MoleculeText& text, int a, int b, int code);
// A line "larger smaller  1  0  0  0  0" inserted before the first bond line whose first atom is
// not above the larger atom (after the last bond line when there is none) and the bond count
// raised. Refuses an atom with itself and a 1000th bond with the message.
bool CreateBond(MoleculeText& text, int a, int b, std::string& message);
// The pair's first bond line removed and the bond count lowered; false when there is none.
bool DeleteBond(MoleculeText& text, int a, int b);
// Columns 13-15 of the pair's first bond line := the value (above 100 counts as 100), right-aligned;
// false when the pair has no line.
bool SetBondOpacity(MoleculeText& text, int a, int b, int value);
// Off-diagonal BondMatrix entries from the bond lines (codes 7, 8, 9 stored as 0); the diagonal
// keeps the atomic numbers. Sets BondCount.
void RebuildBondMatrix(TMoleculeModel& model, const MoleculeText& text);

// ---- the orbital parameters of an atom line

// Columns 55-57 (p) or 58-60 (spx) of atom i's line := the value, right-aligned in 3 characters.
void SetPOrbitalParameter(MoleculeText& text, int atom, int value);
void SetSpxOrbitalParameter(MoleculeText& text, int atom, int value);

// ---- elements and their colours

// The element arrows on an atom: up takes the element before (from Z > 1), down the one after (up
// to 103), writing its symbol into columns 32-33. False (nothing changed) at either end and for
// a symbol the table lacks.
bool StepElement(MoleculeText& text, const ElementTable& table, int atom, bool up);
// Every atom's AtomRadius and AtomColour (percent, integer division) from its element.
void RefreshAtomLooks(TMoleculeModel& model, const MoleculeText& text, const ElementTable& table);
// The element's colour as R + 256 G + 65536 B, and its columns 13-15, 17-19, 21-23 set from one.
std::uint32_t ElementColourRef(const ElementTable& table, int z);
void SetElementColour(ElementTable& table, int z, std::uint32_t colourRef);
// Whether any element line (table line 1 onwards) differs from the file's lines.
bool ElementColoursChanged(const ElementTable& table, const std::vector<std::string>& fileLines);
// The table as its file holds it: without the dummy line 0.
std::vector<std::string> ElementTableFileLines(const ElementTable& table);

// ---- the plane fit

// The rectangle through the marked atoms (marks 1-based) in the molecule frame, spanning every
// atom plus a tenth of each extent on each side, corners in drawing order. False without a
// marked atom. Throws zx::ConversionError for a coordinate that is no number.
bool FitPlaneToMarkedAtoms(const MoleculeText& text, const std::vector<std::uint8_t>& marks,
                           std::array<std::array<double, 3>, 4>& corners);

}  // namespace zx::kit
