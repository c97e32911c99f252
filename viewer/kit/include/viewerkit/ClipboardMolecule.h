#pragma once
// The molecule as the 3D tools exchange it through the clipboard: the molecule text, an empty
// line, eight lines of view state and "Zelvix  END", lines ended by CR LF. A molfile of the
// drawing program ("ACD/Labs" on line 1) is read the same way, without view lines.
#include <optional>
#include <string>
#include <string_view>

#include "viewerkit/MoleculeText.h"

namespace zx::kit {

inline constexpr const char* kClipboardEndLine = "Zelvix  END";

// The view lines: three fields of at least 10 characters a line.
struct ClipboardView {
  double TransX = 0, TransY = 0, TransZ = 0;           // line 1, 4 decimals
  double MoleculeRadius = 0;                          // line 2: 4 decimals,
  int SizePosition = 0;                               //   0 decimals,
  double Scale = 0;                                   //   4 decimals
  double CentreX = 0, CentreY = 0, CentreZ = 0;        // line 3
  double Reference[3][3] = {};                        // lines 4 to 6: the reference points
  int AngleX = 0, AngleY = 0, AngleZ = 0;              // line 7
  int AtomSlider = 0, MoleculeSlider = 0, BondSlider = 0;  // line 8
};

// The ranges of the size sliders that line 8 restores.
inline constexpr int kAtomSliderMin = 2, kAtomSliderMax = 100;
inline constexpr int kMoleculeSliderMin = 10, kMoleculeSliderMax = 400;
inline constexpr int kBondSliderMin = 2, kBondSliderMax = 100;

// A number in fixed notation with the given decimals, rounded to at most 10 significant digits,
// blanks in front up to 10 characters.
std::string ViewField(double value, int decimals);

std::string ClipboardMoleculeText(const MoleculeText& molecule, const ClipboardView& view);

// Reads a clipboard text whose line 1 names this program or the drawing program: the lines up
// to the first "M  END" (all without one) become the molecule, and the eight lines after the
// empty ones that follow become the view (angles brought into -180..180, slider positions into
// their ranges). False, with nothing changed, for a text that is no molecule. A view field that
// is no number throws zx::ConversionError after the molecule was set.
bool ReadClipboardMolecule(std::string_view text, MoleculeText& molecule,
                           std::optional<ClipboardView>& view);

// The read as a window takes it: a view field that is no number leaves the molecule read, no
// view and the error's text.
struct ClipboardRead {
  bool read = false;
  MoleculeText molecule;
  std::optional<ClipboardView> view;
  std::string viewError;
};
ClipboardRead ReadClipboard(std::string_view text);

}  // namespace zx::kit
