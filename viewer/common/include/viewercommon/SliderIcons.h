#pragma once
// The pictograms above the scale, atom and bond sliders of the 3D tools' left panel.
#include <cstdint>

class QLabel;
class QScrollBar;
class QWidget;

namespace zx {

struct SliderIconSet {
  QWidget* panel = nullptr;
  QScrollBar* scaleBar = nullptr;
  QScrollBar* atomBar = nullptr;
  QScrollBar* bondBar = nullptr;
  QLabel* scaleIcon = nullptr;
  QLabel* atomIcon = nullptr;
  QLabel* bondIcon = nullptr;
};

// Fills the panel with `colour` (a COLORREF, red in the low byte) and draws the three
// pictograms, each one and a half icon heights above its slider.
void PaintSliderIcons(const SliderIconSet& set, std::uint32_t colour);

}  // namespace zx
