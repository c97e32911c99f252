#pragma once
// The atom or bond under a pixel of the molecule view, found on the matrices that a frame sets
// (ProjectionMatrix, ModelViewMatrix) without reading anything back from OpenGL.
//
// Each candidate point p (an atom, or a bond's midpoint, centred and scaled as the scene draws
// it) is projected to the window; the line of sight through the pixel is sampled at 52 depths,
// 50 even steps from the smallest to the largest window depth of the candidates, and the
// candidate's score is its smallest squared distance to a sample. The first smallest score wins.
#include "viewerkit/MoleculeText.h"
#include "viewerscene/ViewState.h"

namespace zx {

// The atom nearest to client pixel (x, y) (x right, y down) of a width x height view; 0 when
// the molecule has no atoms. Throws zx::ConversionError for a coordinate that is no number.
int PickNearestAtom(const TViewState& view, int width, int height, const kit::MoleculeText& text,
                    int x, int y);

// The bond whose midpoint is nearest; a and b its atoms as written in the bond line. False,
// with a and b 0, when the molecule has no bond. Bonds naming an atom outside 1..n are passed
// over. Throws zx::ConversionError for a field that is no number.
bool PickNearestBond(const TViewState& view, int width, int height, const kit::MoleculeText& text,
                     int x, int y, int& a, int& b);

}  // namespace zx
