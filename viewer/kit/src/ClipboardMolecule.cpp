/*
 * Turns a molecule and its view settings into clipboard text and reads them back. The writer puts
 * the molecule's lines first, then a blank line and eight lines of three fields, so the reader
 * must use the same line numbers and columns. Reading stores the molecule before it parses the
 * view, which lets ReadClipboard keep the molecule when a view field fails to convert.
 */
#include "viewerkit/ClipboardMolecule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "datafiles/TextHelpers.h"
#include "platform/Errors.h"
#include "viewerkit/TextFields.h"

namespace zx::kit {

namespace {

// The result lies in -180 to 180, with both ends kept as they are: 270 gives -90 and -270 gives
// 90.
int WrapAngle(int degrees) {
  degrees %= 360;
  if (degrees > 180) degrees -= 360;
  if (degrees < -180) degrees += 360;
  return degrees;
}

std::string ViewLine(double a, int da, double b, int db, double c, int dc) {
  return ViewField(a, da) + ViewField(b, db) + ViewField(c, dc);
}

bool Recognised(std::string_view line1) {
  return line1.find("ACD/Labs") != std::string_view::npos ||
         line1.find("Zelvix") != std::string_view::npos;
}

}  // namespace

// Rounds twice, so that the text depends on ten significant digits of the value: 12.34567 with
// four decimals gives 12.3457, padded to ten columns.
std::string ViewField(double value, int decimals) {
  char buffer[64];
  // Ten significant digits first, then the fixed decimals.
  std::snprintf(buffer, sizeof buffer, "%.9e", value);
  const double rounded = std::strtod(buffer, nullptr);
  // From 1e10 on, exponent form keeps the field from growing with the number.
  if (std::fabs(rounded) >= 1e10)
    std::snprintf(buffer, sizeof buffer, "%.9E", rounded);
  else
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  std::string out(buffer);
  // A number that rounds to zero shows no sign.
  if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  // Padding fills short numbers; a longer text is kept whole, not cut.
  if (out.size() < 10) out.insert(0, 10 - out.size(), ' ');
  return out;
}

std::string ClipboardMoleculeText(const MoleculeText& molecule, const ClipboardView& v) {
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  for (const std::string& l : molecule.lines()) line(l);
  line("");
  line(ViewLine(v.TransX, 4, v.TransY, 4, v.TransZ, 4));
  line(ViewLine(v.MoleculeRadius, 4, v.SizePosition, 0, v.Scale, 4));
  line(ViewLine(v.CentreX, 4, v.CentreY, 4, v.CentreZ, 4));
  for (const auto& r : v.Reference) line(ViewLine(r[0], 4, r[1], 4, r[2], 4));
  line(ViewLine(v.AngleX, 0, v.AngleY, 0, v.AngleZ, 0));
  line(ViewLine(v.AtomSlider, 0, v.MoleculeSlider, 0, v.BondSlider, 0));
  line(kClipboardEndLine);
  return out;
}

bool ReadClipboardMolecule(std::string_view text, MoleculeText& molecule,
                           std::optional<ClipboardView>& view) {
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.size() < 2 || !Recognised(lines[1])) return false;
  // Without an end line the whole text counts as the molecule.
  std::size_t end = 0;
  while (end < lines.size() && lines[end].find("M  END") == std::string::npos) ++end;
  const std::size_t count = end < lines.size() ? end + 1 : lines.size();
  MoleculeText read(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(count)));
  if (!CheckMoleculeText(read).empty()) return false;
  // The caller's molecule and view stay untouched until the text has passed the check.
  molecule = std::move(read);
  view.reset();

  std::size_t at = count;
  while (at < lines.size() && StripBlanks(lines[at]).empty()) ++at;
  // Fewer than two lines after the blanks count as no view: the molecule is read and view stays
  // empty.
  if (at + 1 >= lines.size()) return true;
  auto line = [&](std::size_t n) -> std::string_view {
    return at + n < lines.size() ? std::string_view(lines[at + n]) : std::string_view();
  };
  ClipboardView v;
  // Fields are ten columns wide and counted from 0: field 1 covers columns 11 to 20.
  auto real = [&](std::size_t n, int field) { return ReadRealField(line(n), field * 10 + 1, field * 10 + 10); };
  auto whole = [&](std::size_t n, int field) { return ReadIntField(line(n), field * 10 + 1, field * 10 + 10); };
  v.TransX = real(0, 0);
  v.TransY = real(0, 1);
  v.TransZ = real(0, 2);
  v.MoleculeRadius = real(1, 0);
  v.SizePosition = whole(1, 1);
  v.Scale = real(1, 2);
  v.CentreX = real(2, 0);
  v.CentreY = real(2, 1);
  v.CentreZ = real(2, 2);
  for (std::size_t r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) v.Reference[r][c] = real(3 + r, c);
  v.AngleX = WrapAngle(whole(6, 0));
  v.AngleY = WrapAngle(whole(6, 1));
  v.AngleZ = WrapAngle(whole(6, 2));
  v.AtomSlider = std::clamp(whole(7, 0), kAtomSliderMin, kAtomSliderMax);
  v.MoleculeSlider = std::clamp(whole(7, 1), kMoleculeSliderMin, kMoleculeSliderMax);
  v.BondSlider = std::clamp(whole(7, 2), kBondSliderMin, kBondSliderMax);
  // Assigned last, so a throw from a field above leaves view empty, not half filled.
  view = v;
  return true;
}

ClipboardRead ReadClipboard(std::string_view text) {
  ClipboardRead r;
  try {
    r.read = ReadClipboardMolecule(text, r.molecule, r.view);
  } catch (const ConversionError& e) {
    r.read = true;
    r.view.reset();
    r.viewError = e.what();
  }
  return r;
}

}  // namespace zx::kit
