/*
 * Loads a molecule into the vibration state and keeps the state's arrays, scales and viewer in
 * step with it. OpenMoleculeFile resets the viewer, checks the extension, reads the text and hands
 * it to ParseMoleculeText, which validates it, allocates the arrays, fills the model and passes
 * the geometry through internal coordinates and back. Failures while parsing leave through Refuse,
 * which frees the arrays and zeroes the counts. ArraysAllocated tells the other code whether the
 * arrays may be used.
 */
#include "vibrations/VibrationState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "movies/ZMatrixByBonds.h"
#include "viewerkit/TextFields.h"
#include "viewerkit/ZMatrix.h"

namespace zx::vibrations {

namespace {

// Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
template <typename T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Allocates every array of the state for n atoms, zero-filled.
void AllocateArrays(TVibrationState& s, int n) {
  // Atoms count from 1 and coordinate rows are shifted by 3 more, so the sizes exceed n. For n = 3
  // there are 14 rows, of which the atoms use 4 to 6, and the square matrices have 19 * 19 = 361
  // cells.
  const auto a = static_cast<std::size_t>(n) + 2, rows = static_cast<std::size_t>(n) + 11,
             m = 3 * static_cast<std::size_t>(n) + 10;
  s.Model.Allocate(n);
  s.RestX.assign(rows, 0);
  s.RestY.assign(rows, 0);
  s.RestZ.assign(rows, 0);
  s.ElementValues.assign(a, 0.f);
  s.AtomSizes.assign(a, 0);
  s.ForceMatrix.assign(m * m, 0);
  s.EigenMatrix.assign(m * m, 0);
  s.PairForceTable.assign(a * a, 0);
  s.Eigenvalues.assign(3 * static_cast<std::size_t>(n) + 6, 0);
  s.ArraysAllocated = true;
}

// FitViewToMolecule without the drawn translation: the view centre and MoleculeRadius.
void FitViewToMolecule(TVibrationState& s, IVibrationWindow& window) {
  const int n = s.AtomCount;
  const kit::ViewCentre vc = kit::ComputeViewCentre(s.Molecule, n);
  s.Model.CentreX = vc.centreX;
  s.Model.CentreY = vc.centreY;
  s.Model.CentreZ = vc.centreZ;
  // The largest offset along a single axis, not a distance: an atom at (3, 4, 0) from the centre
  // gives 4, not 5.
  double r = 0;
  for (int i = 1; i <= n; ++i) {
    const kit::AtomXyz p = s.Molecule.AtomCoords(i);
    r = std::max({r, std::fabs(p.x - vc.centreX), std::fabs(p.y - vc.centreY),
                  std::fabs(p.z - vc.centreZ)});
  }
  s.MoleculeRadius = r;
  RescaleFromScrollBars(s, window);
}

// Returns false so that a failed check can return its result directly. The arrays go before the
// message is shown, and the molecule's text is left as it is.
bool Refuse(TVibrationState& s, IVibrationWindow& window, const std::string& text) {
  FreeMoleculeArrays(s);
  s.AtomCount = 0;
  s.BondCount = 0;
  window.SetBusyCursor(false);
  window.ShowErrorBox(text);
  return false;
}

}  // namespace

double ElementValue(const kit::ElementTable& table, int element) {
  return table.ForceFieldValue(element);
}

// Also drops CentreRayPoints, which FindPointGroup fills and AllocateArrays does not. Calling it
// on empty arrays changes nothing further.
void FreeMoleculeArrays(TVibrationState& s) {
  s.Model.FreeArrays();
  Release(s.RestX);
  Release(s.RestY);
  Release(s.RestZ);
  Release(s.ElementValues);
  Release(s.AtomSizes);
  Release(s.ForceMatrix);
  Release(s.EigenMatrix);
  Release(s.PairForceTable);
  Release(s.Eigenvalues);
  Release(s.CentreRayPoints);
  s.ArraysAllocated = false;
}

void RescaleFromScrollBars(TVibrationState& s, IVibrationWindow& window) {
  // A molecule of no extent (none loaded, or every atom at one point) counts as radius 1.
  const double radius = s.MoleculeRadius > 0 ? s.MoleculeRadius : 1.0;
  TViewScaleValues& v = s.Scale;
  // The view scale falls as the radius grows, so large and small molecules fill a similar space: a
  // scroll value of 720 with radius 2 gives 720 / (2 * 360) = 1.
  v.ViewScale = static_cast<float>(s.Scroll.MoleculeSize / (radius * 360));
  v.AtomDiameterFactor = static_cast<float>(s.Scroll.AtomDiameter / 100.0);
  v.BondDiameterFactor = static_cast<float>(s.Scroll.BondDiameter / 10.0);
  v.BondRadius = v.BondDiameterFactor * v.ViewScale / 10;
  // AxisLength and BondRadius depend on the new ViewScale, so they must follow it.
  v.AxisLength = v.ViewScale * 15 * v.AxisFactor / 10;
  window.RenderScene();
}

void ResetViewer(TVibrationState& s, IVibrationWindow& window) {
  // Taken before AtomCount is zeroed below; otherwise the loop at the end would blank no labels of
  // the old molecule.
  const int modes = std::min(3 * s.AtomCount, kMaxModes);
  s.Molecule.lines().clear();
  s.AtomCount = 0;
  s.BondCount = 0;
  s.Model.LinearMolecule = false;
  s.DegeneracyCount[0] = 0;
  s.ModesClassified = false;
  s.ForceTableUsed = false;
  s.Scroll = {};
  RescaleFromScrollBars(s, window);
  for (int m = 0; m < modes; ++m) {
    const auto k = static_cast<std::size_t>(m);
    s.ModeLabel[k] = "   ";
    s.TranslationMark[k] = s.RotationMark[k] = s.IrActivity[k] = s.RamanActivity[k] = "        ";
  }
  window.EnableMoleculeTools(false);
}

// Expects the text to be in s.Molecule already. On success the text, the model and the rest
// positions hold the same centred geometry; on failure the atom and bond counts are 0.
bool ParseMoleculeText(TVibrationState& s, IVibrationWindow& window, const std::string& source,
                       const std::string& stamp) {
  window.SetBusyCursor(true);
  if (s.ArraysAllocated) FreeMoleculeArrays(s);
  s.Model.LinearMolecule = true;
  kit::MoleculeText& text = s.Molecule;
  if (const std::string problem = kit::CheckMoleculeText(text); !problem.empty())
    return Refuse(s, window, kit::InSourceFile(source, problem));
  const int n = text.AtomCount();
  if (n == 0) return Refuse(s, window, kNoAtoms);
  if (n == 1) return Refuse(s, window, kOnlyOneAtom);
  if (n > kMaxAtoms) return Refuse(s, window, kTooManyAtoms);
  for (int i = 1; i <= n; ++i) {
    const kit::AtomXyz p = text.AtomCoords(i);
    if (!(std::fabs(p.x) < kit::kMaxCoordinate && std::fabs(p.y) < kit::kMaxCoordinate &&
          std::fabs(p.z) < kit::kMaxCoordinate))
      return Refuse(s, window,
                    kit::InSourceFile(source, "Line " + std::to_string(i + 4) +
                                                  ": a coordinate lies outside -5000..5000"));
  }
  s.AtomCount = n;
  AllocateArrays(s, n);
  s.BondCount = text.BondCount();
  s.Model.BondCount = s.BondCount;
  kit::TMoleculeModel& m = s.Model;
  kit::CenterMolecule(text, n);
  try {
    for (int i = 1; i <= n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const int e = s.Table.Index(text.AtomSymbol(i));
      m.AtomicNumber[k] = static_cast<std::uint8_t>(e);
      m.AtomRadius[k] = s.Table.Radius(e);
      const std::array<int, 3> c = s.Table.Colour(e);
      // Turns a colour part of 0..255 into a percentage in whole numbers: 255 gives 100, 128 gives
      // 50.
      auto percent = [](int v) { return static_cast<std::uint8_t>(std::clamp(v * 100 / 255, 0, 255)); };
      m.AtomColour[k] = {percent(c[0]), percent(c[1]), percent(c[2])};
      const kit::AtomXyz p = text.AtomCoords(i);
      // Atom i lives in row i + 3, so atom 1 is in row 4. The loops over RestX, RestY and RestZ
      // use the same shift.
      m.Coords[k + 3] = {p.x, p.y, p.z, 0};
      // Each pass clears its own row, so bonds can be entered only after the whole loop; a bond
      // set earlier would be wiped when its second atom's turn came.
      for (int j = 1; j <= n; ++j) m.Bond(i, j) = 0;
      m.Bond(i, i) = static_cast<std::uint8_t>(e);
      s.ElementValues[k] = static_cast<float>(ElementValue(s.Table, e));
    }
  } catch (const std::exception& e) {
    return Refuse(s, window, std::string("The element table: ") + e.what());
  }
  for (int b = 1; b <= s.BondCount; ++b) {
    const kit::BondRecord r = text.Bond(b);
    if (r.first == r.second) continue;  // the diagonal holds the element
    // Clamped before narrowing: 300 becomes 255, where a plain cast would wrap it to 44. Both
    // halves of the matrix get the code to keep it symmetric.
    const auto code = static_cast<std::uint8_t>(std::clamp(kit::ModelBondCode(r.code), 0, 255));
    m.Bond(r.first, r.second) = code;
    m.Bond(r.second, r.first) = code;
  }
  movies::CartesianToInternalByBonds(m);
  // The conversion can fail by its return value or by the flag in the model, and both are tested.
  // ResetViewer has to come before Refuse because it reads AtomCount, which Refuse sets to 0.
  if (!kit::InternalToCartesian(m, text, false) || m.ConversionFailed) {
    ResetViewer(s, window);
    return Refuse(s, window, kit::kConversionErrorText);
  }
  text.SetLine(1, kit::HeaderLine(stamp));
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i) + 3;
    const kit::TVector4& p = m.Coords[k];
    // The rebuilt coordinates replace those read from the file, and the rest positions are taken
    // from the same values.
    text.SetAtomCoords(i, p.x, p.y, p.z, false);
    s.RestX[k] = p.x;
    s.RestY[k] = p.y;
    s.RestZ[k] = p.z;
  }
  // Needs the coordinates just written, since the view centre and radius are computed from the
  // text.
  FitViewToMolecule(s, window);
  window.EnableMoleculeTools(true);
  window.SetBusyCursor(false);
  return true;
}

bool OpenMoleculeFile(TVibrationState& s, IVibrationWindow& window, const std::string& fileName,
                      const std::string& stamp) {
  ResetViewer(s, window);
  // Lets FindPointGroup run again for the new molecule; with the old flag it would return at once.
  s.SymmetryDone = false;
  s.Paths.LastMolFile = fileName.substr(0, 255);
  window.SetCaption(kFileCaption + fileName);
  const std::size_t dot = fileName.find_last_of('.');
  const std::size_t slash = fileName.find_last_of("/\\");
  // A dot before the last slash belongs to a folder: "/a.b/water" has no extension and is refused,
  // while "/a.b/water.Mol" passes.
  const std::string ext =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : fileName.substr(dot);
  if (Upper(ext) != ".MOL") {
    window.ShowErrorBox(kNotAcceptableFormat);
    return false;
  }
  window.RenderScene();
  std::vector<std::string> lines = kit::SplitLines(kit::ReadWholeFile(fileName));
  lines.emplace_back();
  s.Molecule = kit::MoleculeText(std::move(lines));
  return ParseMoleculeText(s, window, fileName, stamp);
}

}  // namespace zx::vibrations
