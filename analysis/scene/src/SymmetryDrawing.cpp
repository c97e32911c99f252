/*
 * Draws rotation axes, mirror planes and inversion rays from orientation lists, with GLU quadrics
 * and immediate mode. DrawSymmetryOverlay walks the panel rows and picks for each the list, the
 * entries and the drawing method. An ElementFrame turns each axis or plane into place and back
 * again, so the caller's model-view matrix returns to what it was, apart from rounding. Planes and
 * rays switch lighting on again after their lines, whatever the caller had set. The quadrics are
 * made at the first axis or plane and stay until ReleaseGL.
 */
#include "analysisscene/SymmetryDrawing.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zx::analysis {

namespace {

constexpr double kRodRadius = 0.005;

// The element's frame: ax about x, ay about y, az about z; undone in reverse order.
class ElementFrame {
 public:
  // Works on the current matrix, which must be the model-view matrix from here until the
  // destructor has run.
  explicit ElementFrame(const TOrientation& o) : o_(o) {
    glRotated(o.AngleX, 1, 0, 0);
    glRotated(o.AngleY, 0, 1, 0);
    glRotated(o.AngleZ, 0, 0, 1);
  }
  // Turns made by the drawing code in between have to be undone before this runs, or these
  // inverses do not cancel the constructor's.
  ~ElementFrame() {
    glRotated(-o_.AngleZ, 0, 0, 1);
    glRotated(-o_.AngleY, 0, 1, 0);
    glRotated(-o_.AngleX, 1, 0, 0);
  }
  ElementFrame(const ElementFrame&) = delete;
  ElementFrame& operator=(const ElementFrame&) = delete;

 private:
  TOrientation o_;
};

// The entries a draw covers: k alone, or 1..number within the list.
std::pair<int, int> Range(bool single, int number, const TOrientationList& list) {
  // The pair {1, 0} is an empty range, so an index outside the list draws nothing. With a capacity
  // of 3, single entry 4 gives {1, 0}, while a count of 4 gives {1, 3}.
  if (single) return number >= 1 && number <= list.capacity() ? std::pair{number, number} : std::pair{1, 0};
  return {1, std::min(number, list.capacity())};
}

// The row numbers here must match those of RowList, since DrawSymmetryOverlay pairs a count from
// one with a list from the other.
int CountOf(const TSymmetryElements& e, int row) {
  switch (row) {
    case 1: return e.C2Count;
    case 2: return e.C3Count;
    case 3: return e.C4Count;
    case 4: return e.C5Count;
    case 5: return e.C6Count;
    case 6: return e.CinfCount;
    case 7: return e.VerticalPlaneCount;
    case 10: return e.S2Count;
    case 11: return e.S3Count;
    case 12: return e.S4Count;
    case 13: return e.S5Count;
    case 14: return e.S6Count;
    case 15: return e.SinfCount;
    default: return 0;
  }
}

// The number of a count edit, 0 for a text that is none.
int CountNumber(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // When strtol finds no digits it leaves end at the start of the text. Digits followed by other
  // text still count, so "3x" gives 3.
  return end != text.c_str() ? static_cast<int>(v) : 0;
}

}  // namespace

int PlaneLineWidth(float scale) {
  // The square root makes the width grow slowly: scale 6 gives sqrt(90) = 9.49, hence 9. The inner
  // max keeps a negative scale away from sqrt.
  return std::max(2, static_cast<int>(std::lround(std::sqrt(std::max(0.0, scale * 150.0 / 10)))));
}

int RayLineWidth(float scale) {
  return std::max(2, static_cast<int>(std::lround(scale * 350.0 / 10)));
}

// Deletes no quadrics; ReleaseGL does that while their context is current.
SymmetryDrawing::~SymmetryDrawing() = default;

void SymmetryDrawing::EnsureQuadrics() {
  if (!rod_) rod_ = gluNewQuadric();
  if (!cap_) cap_ = gluNewQuadric();
}

void SymmetryDrawing::ReleaseGL() {
  if (rod_) gluDeleteQuadric(rod_);
  if (cap_) gluDeleteQuadric(cap_);
  // Nulling the pointers lets EnsureQuadrics make new ones at the next draw, and makes a second
  // call harmless.
  rod_ = cap_ = nullptr;
}

void SymmetryDrawing::DrawSymmetryAxes(bool single, int number, const TOrientationList& list,
                                       float L, int slices) {
  EnsureQuadrics();
  glColor3b(100, 100, 50);
  const int stacks = single ? slices : 50;
  const int ends = single ? 10 : 5;
  const auto [from, to] = Range(single, number, list);
  for (int k = from; k <= to; ++k) {
    ElementFrame frame(list[k]);
    // gluCylinder runs from z = 0 to L, so a rod through the origin takes two halves, the second
    // after a half turn about y. The small spheres close the open ends.
    for (int half = 0; half < 2; ++half) {
      if (half == 1) glRotated(180, 0, 1, 0);
      gluCylinder(rod_, kRodRadius, kRodRadius, L, slices, stacks);
      glTranslated(0, 0, L);
      gluSphere(cap_, kRodRadius, ends, ends);
      glTranslated(0, 0, -L);
    }
    // Takes back the half turn of the second pass, so that the frame's destructor finds the matrix
    // as its constructor left it.
    glRotated(-180, 0, 1, 0);
  }
}

void SymmetryDrawing::DrawSymmetryPlanes(bool single, int number, const TOrientationList& list,
                                         float L, float scale, bool diskPlanes) {
  EnsureQuadrics();
  const int width = PlaneLineWidth(scale);
  const auto [from, to] = Range(single, number, list);
  for (int k = from; k <= to; ++k) {
    // Set anew for each plane, because the rim or edge colour of the previous one is still current
    // and has alpha 1.
    glColor4f(1, 1, 0.5f, 0.5f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ElementFrame frame(list[k]);
    if (diskPlanes) {
      // gluDisk draws in the xy plane; the quarter turn lays it in the element's xz plane, where
      // the square is drawn too.
      glRotated(90, 1, 0, 0);
      gluDisk(rod_, 0, L * 98.0 / 100, 100, 1);
      glDisable(GL_LIGHTING);
      if (single)
        glColor3b(70, 70, 35);
      else
        glColor3b(80, 80, 40);
      // The rim is an opaque ring outside the fill: for L = 0.15 the fill ends at 0.147 and the
      // ring runs from 0.1485 to 0.15.
      gluDisk(rod_, L * 99.0 / 100, L, 500, 1);
      glEnable(GL_LIGHTING);
      glRotated(-90, 1, 0, 0);
    } else {
      glBegin(GL_QUADS);
      glNormal3d(0, 1, 0);
      glVertex3d(L, 0, L);
      glVertex3d(-L, 0, L);
      glVertex3d(-L, 0, -L);
      glVertex3d(L, 0, -L);
      glEnd();
      glDisable(GL_LIGHTING);
      if (single)
        glColor3b(80, 80, 40);
      else
        glColor3b(70, 70, 35);
      glLineWidth(static_cast<float>(width));
      glBegin(GL_LINES);
      const double c[4][2] = {{L, L}, {-L, L}, {-L, -L}, {L, -L}};
      // The modulo closes the outline: edge 3 joins corner 3 to corner 0.
      for (int e = 0; e < 4; ++e) {
        glVertex3d(c[e][0], 0, c[e][1]);
        glVertex3d(c[(e + 1) % 4][0], 0, c[(e + 1) % 4][1]);
      }
      glEnd();
      glEnable(GL_LIGHTING);
    }
  }
  glDisable(GL_BLEND);
}

void SymmetryDrawing::DrawInversionRays(const std::vector<kit::Point3>& frame, float scale) {
  glDisable(GL_LIGHTING);
  glColor3b(100, 100, 50);
  glLineWidth(static_cast<float>(RayLineWidth(scale)));
  const double f = scale * 15.0 / 10;
  glBegin(GL_LINES);
  // Entry 0 is skipped, so a vector with fewer than two entries draws no ray. An atom at the
  // origin gives a line of no length.
  for (std::size_t i = 1; i < frame.size(); ++i) {
    glVertex3d(0, 0, 0);
    glVertex3d(frame[i].x * f, frame[i].y * f, frame[i].z * f);
  }
  glEnd();
  glEnable(GL_LIGHTING);
}

// The pointer leads into e and is valid only as long as e is.
const TOrientationList* RowList(const TSymmetryElements& e, int row) {
  switch (row) {
    case 1: return &e.C2List;
    case 2: return &e.C3List;
    case 3: return &e.C4List;
    case 4: return &e.C5List;
    case 5: return &e.C6List;
    case 6: return &e.CinfList;
    case 7: return &e.VerticalPlaneList;
    case 10: return &e.S2List;
    case 11: return &e.S3List;
    case 12: return &e.S4List;
    case 13: return &e.S5List;
    case 14: return &e.S6List;
    case 15: return &e.SinfList;
    default: return nullptr;
  }
}

void DrawSymmetryOverlay(SymmetryDrawing& drawing, const SymmetryOverlayInput& in) {
  if (in.animating) {
    // A one-entry list with its initial angles stands for the rod along z, drawn through the
    // whole-list path.
    TOrientationList z(1);
    drawing.DrawSymmetryAxes(false, 1, z, in.L, in.axisSlices);
    return;
  }
  if (!in.elements) return;
  const TSymmetryElements& e = *in.elements;
  for (int row = 1; row <= kPanelRows; ++row) {
    const SymmetryRowState& r = in.rows[static_cast<std::size_t>(row)];
    if (!r.ticked) continue;
    // "oo" has no leading digits, so CountNumber gives 0 for it and the test must come before the
    // count. In rows other than these three the same text hides the row.
    const bool infinite = (row == 1 || row == 7 || row == 10) && r.count == "oo";
    if (!infinite && CountNumber(r.count) <= 0) continue;
    if (row == 8) {
      // Row 8 draws entry 1 whatever the row's index says.
      drawing.DrawSymmetryPlanes(true, 1, e.HorizontalPlaneList, in.L, in.scale, e.DiskPlanes);
      continue;
    }
    if (row == 9) {
      if (in.frame) drawing.DrawInversionRays(*in.frame, in.scale);
      continue;
    }
    // Rows 8 and 9 have already left the loop, so RowList does not return null here.
    const TOrientationList& list = *RowList(e, row);
    // With count "oo" and index 2, entry 2 is drawn alone, unless infiniteRowsWhole asks for the
    // full list. The full list takes its length from the elements and not from the row's text.
    const bool single = r.index > 0 && !(infinite && in.infiniteRowsWhole);
    const int number = single ? r.index : CountOf(e, row);
    if (row == 7)
      drawing.DrawSymmetryPlanes(single, number, list, in.L, in.scale, e.DiskPlanes);
    else
      drawing.DrawSymmetryAxes(single, number, list, in.L, in.axisSlices);
  }
}

}  // namespace zx::analysis
