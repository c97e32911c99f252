#pragma once
// The set of up to three molecules of the multi-molecule viewer: the slot texts, their merge into
// one molecule text laid out on three corners of a rectangle, the centroids, and the placing and
// editing of one molecule inside the set. No Qt: the window maps its controls onto these calls.
#include <array>
#include <string>
#include <vector>

#include "viewerkit/ElementTable.h"
#include "viewerkit/Geometry.h"
#include "viewerkit/GeometryEdit.h"
#include "viewerkit/MoleculeModel.h"
#include "viewerkit/MoleculeText.h"

namespace zx::didedevo {

inline constexpr int kSlotCount = 3;

// One slot of the last merge: filled when its text had more than 2 lines and at least one atom.
struct SlotRange {
  bool filled = false;
  int atoms = 0;      // n_k
  int bonds = 0;      // b_k
  int firstLine = 0;  // F_k: the line index of the slot's first atom
  kit::Point3 centroid;
  // The atom numbers (from 1) of the slot: first() .. last().
  int first() const { return firstLine - 3; }
  int last() const { return firstLine - 4 + atoms; }
  bool Holds(int atom) const { return filled && atom >= first() && atom <= last(); }
};

// The view scale of the size slider for a set of radius R; a set of radius 0 (one atom, or
// atoms that coincide) takes position / 330.
double MultiViewScale(int sliderPosition, double radius);

// A rotation pad of one slot: the drag flags, the last mouse point and the three step angles.
struct RotationPad {
  bool leftDrag = false, rightDrag = false;
  int lastX = 0, lastY = 0;
  int ax = 0, ay = 0, az = 0;
};
// The pad's step from the previous step and the mouse displacement: (step + delta) / 2,
// truncated towards zero, kept only inside -179..179 (otherwise the previous step stays).
int PadStep(int step, int delta);

// The shift field: its size, the label offsets, the ranges and scale of the last layout and the
// marker of each filled slot (index 1..3).
struct ShiftField {
  int width = 0, height = 0;           // pixels (the field is square)
  int ox = 0, oy = 0, labelHeight = 0;  // label offsets and the (negative) label font height
  double Rx = 0, Ry = 0;
  int S = 0, H2 = 0;
  bool markersShown = false;  // Rx > 0, Ry > 0 and S > 0: the markers are drawn and can move
  std::array<int, kSlotCount + 1> px{}, py{};
  int chosen = 0;  // the marker being dragged, 0 for none
  bool dragging = false;
};

// What a typed value did: moved is false when nothing changed; message is the box to show.
struct TypedEditOutcome {
  bool moved = false;
  std::string message;
};

inline constexpr const char* kOutOfMoleculeText = "Out of the selected molecule ";

// The picks of an edit mode: 1 atom, 2 bond, 3 angle, 4 dihedral and improper, 0 none.
int AtomsWanted(kit::EditMode mode);

class MoleculeSet {
 public:
  // The element table in the Unchanged form (element Z on line Z - 1).
  explicit MoleculeSet(const kit::ElementTable& table);

  // Slot k (1..3) := the file's lines plus the appended empty line; an empty text clears it.
  // The source (the file's name) is named in a refusal of the slot.
  void SetSlotText(int slot, std::string fileText, std::string source = {});
  const std::vector<std::string>& SlotLines(int slot) const;

  // Builds the molecule text, the slot ranges, the per-atom tables and the layout from the slot
  // texts. A slot whose text does not pass CheckLoadedMolecule (a field that is no number, a
  // missing line, a bond outside its own slot, a coordinate too large) is refused with a message
  // naming its file and line and emptied; the others are merged. True when a set of at least one
  // atom was merged.
  bool MergeSlotMolecules();
  // c, c_k and R from the atom lines; the view scale follows R.
  void ComputeSetCentroids();

  const kit::MoleculeText& text() const { return text_; }
  kit::MoleculeText& text() { return text_; }
  // The per-atom tables: AtomMarks the highlight, WorkCoords the drag and bond base,
  // BranchFlags the moving branch, Coords the coordinate copy (atom i in record i + 3).
  const kit::TMoleculeModel& model() const { return model_; }
  kit::TMoleculeModel& model() { return model_; }
  bool tablesAllocated() const { return tablesAllocated_; }
  // FreeMultiAtomTables.
  void FreeMultiAtomTables();

  int N() const { return n_; }
  int B() const { return b_; }
  const SlotRange& slot(int k) const { return slots_[static_cast<std::size_t>(k)]; }
  // The slot (1..3) whose range holds the atom, 0 for none.
  int SlotOfAtom(int atom) const;
  kit::Point3 centroid() const { return centroid_; }
  double radius() const { return radius_; }
  double W() const { return w_; }
  double H() const { return h_; }
  double Ex() const { return ex_; }
  double Ey() const { return ey_; }
  // The messages of the last merge, one a line; empty when all went well.
  const std::string& message() const { return message_; }

  // ---- placing one molecule

  // The drag base (WorkCoords) := the coordinates of every atom line.
  void TakeDragBase();
  // The slot's atoms := their drag base turned about the slot centroid by thetaY (about y), then
  // thetaX, then thetaZ (degrees, right-handed).
  void RotateSelectedMolecule(int slot, double thetaX, double thetaY, double thetaZ);
  // A mouse move over the slot's pad: turns the slot about `centre` by the pad's new steps (left
  // drag about x and y, right drag about z). True when atoms moved.
  bool MovePad(RotationPad& pad, int slot, kit::Point3 centre, int x, int y);
  // The mirror image of the slot in the plane x = c_k.x.
  void MirrorMolecule(int slot);
  // Three filled slots: the set turned so that the three slot centroids lie at one depth, and
  // centred on the origin. With fewer slots nothing moves. The centroids are recomputed.
  void ApplyFrontView();
  // ApplyFrontView, then the field's ranges, scale and markers.
  void DrawShiftField(ShiftField& field);
  // The ranges, scale and markers of the field for the current centroids.
  void LayoutShiftField(ShiftField& field) const;
  // Left press at (x, y): the nearest marker of a filled slot (the lower slot on a tie).
  void PickShiftMarker(ShiftField& field, int x, int y) const;
  // Move while dragging: the chosen slot moves in x and y to the mouse point. True when atoms
  // moved.
  bool DragShiftMarker(ShiftField& field, int x, int y);

  // The save's turn: every atom turned about the origin as the scene turns the set with its
  // view angles (about z by viewZ, then x by viewX, then y by viewY, right-handed), so that the
  // file holds what the scene shows; the caller then sets the view and drag angles to 0. The
  // centroids are recomputed.
  void TurnSetAsShown(double viewX, double viewY, double viewZ);

  // ---- editing inside one molecule

  // The typed value of the mode's coordinate (bond length, angle, dihedral or improper angle)
  // applied to the last pick and the flagged branch through the working chain. Does nothing
  // before the mode's last pick.
  TypedEditOutcome ApplyTypedGeometry(kit::EditMode mode, const kit::EditPicks& picks, double value);
  // The branch behind the mode's last pick, flagged in BranchFlags (the start atom included).
  void MarkMovingBranch(kit::EditMode mode, const kit::EditPicks& picks);
  // The bond base (WorkCoords) := the coordinates of every atom line.
  void TakeBondBase() { TakeDragBase(); }
  // The flagged branch turned from the bond base about the line a -> b by `degrees`.
  void RotateBranch(int a, int b, double degrees);
  // Atom mode: "" when the atom lies in the selected slot, else the warning.
  std::string CheckAtomInSlot(int slot, int atom) const;

 private:
  void PutAtom(int atom, kit::Point3 p, int lastColumn);
  kit::Point3 LinePoint(int atom) const;

  const kit::ElementTable& table_;
  std::array<std::vector<std::string>, kSlotCount + 1> slotLines_;
  std::array<std::string, kSlotCount + 1> slotSource_;
  std::array<SlotRange, kSlotCount + 1> slots_{};
  kit::MoleculeText text_;
  kit::TMoleculeModel model_;
  bool tablesAllocated_ = false;
  int n_ = 0, b_ = 0;
  kit::Point3 centroid_;
  double radius_ = 0;
  double w_ = 0, h_ = 0, ex_ = 0, ey_ = 0;
  std::string message_;
};

}  // namespace zx::didedevo
