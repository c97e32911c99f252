/*
 * Builds the model arrays the viewer draws from out of a molecule text. Builder::Run validates the
 * text, allocates, centres, fills atoms and bonds, sends the coordinates through internal form and
 * back, then finds rings, orbital types and extras before the window renders. The text is shared
 * and gets rewritten on the way (header, coordinates, repeated bonds), so it must be kept together
 * with the model. A refusal or an exception frees the arrays, records a message and makes the
 * build return false. Atoms count from 1 throughout.
 */
#include "viewerkit/MoleculeModel.h"

#include <algorithm>
#include <cmath>

#include "datafiles/TextHelpers.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "viewerkit/MoleculeFiles.h"
#include "viewerkit/Perception.h"
#include "viewerkit/TextFields.h"
#include "viewerkit/ZMatrix.h"

namespace zx::kit {

// ---------------------------------------------------------------- Bird tables

int BirdClass(int atomicNumber) {
  // Carbon (6) gives 1, oxygen (8) gives 3 and sulfur (16) gives 11. Anything outside 6..16 gives
  // -1, which must be tested before it is used as an index.
  const int c = atomicNumber - 5;
  return (c >= 1 && c <= 11) ? c : -1;
}

BirdTables MakeBirdTables() {
  BirdTables t;
  struct Pair {
    int z1, z2;
    double a, b;
  };
  static const Pair pairs[] = {
      {6, 6, 7.366, 2.115}, {6, 7, 6.941, 2.205}, {6, 8, 5.315, 1.616}, {6, 16, 11.25, 2.4},
      {7, 7, 6.132, 1.916}, {7, 8, 4.634, 1.165}, {7, 16, 10.53, 2.5},  {8, 16, 17.05, 5.58},
      {16, 16, 19.3, 3.46}, {8, 8, 0, 0},
  };
  for (const Pair& p : pairs) {
    // Each listed atomic number lies within 6..16, so neither index can be -1. Both orders are
    // stored, which lets a lookup use the atoms in either order.
    const int i = BirdClass(p.z1), j = BirdClass(p.z2);
    t.a[i][j] = t.a[j][i] = p.a;
    t.b[i][j] = t.b[j][i] = p.b;
  }
  return t;
}

// ---------------------------------------------------------------- the arrays

Point3 TMoleculeModel::AtomPoint(int i) const {
  // Three slots come before the atoms in Coords, so atom 1 sits at index 4.
  const TVector4& c = Coords[static_cast<std::size_t>(i) + 3];
  return {c.x, c.y, c.z};
}

std::vector<int> TMoleculeModel::Neighbours(int i) const {
  std::vector<int> out;
  // The diagonal is skipped because it holds the atom's own atomic number, not a bond. Neighbours
  // come out in ascending order.
  for (int j = 1; j <= AtomCount; ++j)
    if (j != i && Bond(i, j) != 0) out.push_back(j);
  return out;
}

void TMoleculeModel::Allocate(int n) {
  AtomCount = n;
  // Per-atom arrays get n + 2 slots so that index n is valid, and coordinate arrays n + 11 to make
  // room for the offset of 3. With n = 10, the arrays have 12 and 21 slots, the bond matrix 144,
  // and atom 10 sits at Coords[13].
  const std::size_t a = static_cast<std::size_t>(n) + 2;
  const std::size_t r = static_cast<std::size_t>(n) + 11;
  AtomicNumber.assign(a, 0);
  BondMatrix.assign(a * a, 0);
  AtomRadius.assign(a, 0.f);
  SurfaceRadius.assign(a, 0.f);
  AtomColour.assign(a, {});
  SurfaceColour.assign(a, {});
  AtomMarks.assign(a, false);
  BranchFlags.assign(a, false);
  InAromaticRing.assign(a, false);
  POrbitalCode.assign(a, 0);
  HybridCode.assign(a, 0);
  PLobeClass.assign(a, 0);
  HybridLobeClass.assign(a, 0);
  OrbitalAxes.assign(a * 28, 0.0);
  OutOfPlaneAngle.assign(a, 0.0);
  VisitFlags.assign(a, false);
  Coords.assign(r, {});
  WorkCoords.assign(r, {});
  InternalCoords.assign(r, {});
  RefAtomA.assign(r, 0);
  RefAtomB.assign(r, 0);
  RefAtomC.assign(r, 0);
  PictureX.assign(a, 0.0);
  PictureY.assign(a, 0.0);
  PictureDepth.assign(a, 0.0);
  SurfaceAtoms.assign(a, {});
  OrbitalLobes.assign(12 * static_cast<std::size_t>(n) + 2, {});
  StereoMarks.assign(a, false);
  AtomLabelIndex.assign(a, 0);
  StereoNeighbours.assign(a * 14, 0);
  HalfCentroidDistance.assign(a, 0.0);
  HydrogenCount = 0;
  // Set as soon as the arrays exist, so that the next Run releases them first.
  ModelBuilt = true;
}

void TMoleculeModel::FreeArrays() {
  // Swapping with a fresh vector gives the memory back; calling clear() on the vector would keep
  // its capacity.
  auto clear = [](auto& v) { std::decay_t<decltype(v)>().swap(v); };
  clear(AtomicNumber); clear(BondMatrix); clear(AtomRadius); clear(SurfaceRadius);
  clear(AtomColour); clear(SurfaceColour); clear(AtomMarks); clear(BranchFlags);
  clear(InAromaticRing); clear(POrbitalCode); clear(HybridCode); clear(PLobeClass);
  clear(HybridLobeClass); clear(OrbitalAxes); clear(OutOfPlaneAngle); clear(VisitFlags);
  clear(Coords); clear(WorkCoords); clear(InternalCoords); clear(RefAtomA); clear(RefAtomB);
  clear(RefAtomC); clear(PictureX); clear(PictureY); clear(PictureDepth); clear(SurfaceAtoms);
  clear(OrbitalLobes); clear(StereoMarks); clear(AtomLabelIndex); clear(StereoNeighbours);
  clear(HalfCentroidDistance);
}

void FreeMoleculeArrays(TMoleculeModel& model, IModelWindow& window) {
  // The window is told after the arrays are gone, so its handler must not read them.
  model.FreeArrays();
  window.ArraysFreed();
}

// ---------------------------------------------------------------- the build

namespace {

// Relies on the default bodies in IModelWindow, so a build can run without a view.
class NoWindow : public IModelWindow {};

// Holds references only, so it must not outlive the call to BuildMoleculeModel.
struct Builder {
  TMoleculeModel& m;
  MoleculeText& text;
  const ElementTable& table;
  ModelBuildContext& ctx;
  IModelWindow& window;

  void Message(const std::string& s) {
    // Recorded even when dialogs are off, so a silent caller can still read what happened.
    ctx.messages.push_back(s);
    if (ctx.showMessages) {
      ShowError(s);
      window.ClearDragFlags();
    }
  }

  // The refusal of a text before (or while) arrays are indexed.
  bool Refuse(const std::string& s) {
    // The result is false on every path, which lets callers write "return Refuse(...)".
    window.ResetViewer();
    FreeMoleculeArrays(m, window);
    // Zero counts keep loops over 1..AtomCount away from the freed arrays.
    m.AtomCount = 0;
    m.BondCount = 0;
    Message(InSourceFile(ctx.source, s));
    window.SetBusyCursor(false);
    return false;
  }

  static TColour3 Percent(const std::array<int, 3>& v) {
    // Scales 0..255 to 0..100 in whole numbers, rounding down: 255 gives 100 and 128 gives 50.
    // Atom colours use this scale, while surface colours stay in bytes.
    auto p = [](int c) { return static_cast<std::uint8_t>(std::clamp(c * 100 / 255, 0, 255)); };
    return {p(v[0]), p(v[1]), p(v[2])};
  }
  static TColour3 Bytes(const std::array<int, 3>& v) {
    auto p = [](int c) { return static_cast<std::uint8_t>(std::clamp(c, 0, 255)); };
    return {p(v[0]), p(v[1]), p(v[2])};
  }

  // Steps 5-6: the bond matrix and the duplicate repair; returns whether a duplicate was found.
  bool Bonds(int n, int& b) {
    bool duplicate = false;
    for (int k = 1; k <= b; ++k) {
      const BondRecord r = text.Bond(k);
      const int code = ModelBondCode(r.code);
      // The first record of a pair wins. Both matrix halves are filled, so a later 2-1 counts as a
      // repeat of 1-2.
      if (m.Bond(r.first, r.second) != 0) {
        // Marks the line instead of removing it, since removal here would shift the lines that
        // text.Bond(k) has yet to read.
        text.SetLine(static_cast<std::size_t>(n + k + 3), "Error");
        duplicate = true;
      } else {
        m.Bond(r.first, r.second) = m.Bond(r.second, r.first) = static_cast<std::uint8_t>(code);
      }
    }
    if (!duplicate) return false;
    // Kept bond lines in their order, then everything that followed the bond block (property
    // lines, "M  END", an ExtrasBlock) unchanged.
    std::vector<std::string>& lines = text.lines();
    // Line indexes count from 0: three header lines, the counts line at 3, then the atoms. With n
    // = 3 and b = 2 the bonds take indexes 7 and 8, and the tail starts at 9.
    const std::size_t first = static_cast<std::size_t>(n) + 4;
    const std::size_t after = first + static_cast<std::size_t>(b);
    std::vector<std::string> kept;
    for (std::size_t i = first; i < after; ++i)
      if (lines[i].find("Error") == std::string::npos) kept.push_back(lines[i]);
    // Must be copied before the resize below, which cuts off everything from the first bond on.
    std::vector<std::string> tail(lines.begin() + static_cast<std::ptrdiff_t>(after), lines.end());
    const std::string oldCounts = lines[3];
    lines.resize(first);
    for (std::string& l : kept) lines.push_back(std::move(l));
    // b is passed by reference, so the caller gets the reduced count and can update BondCount.
    b = static_cast<int>(kept.size());
    // The two counts take the first six columns; the rest of the old counts line is carried over
    // from column 7.
    lines[3] = Right3(n) + Right3(b) + std::string(Field(oldCounts, 7, 79));
    if (tail.empty()) tail.push_back("M  END");
    for (std::string& l : tail) lines.push_back(std::move(l));
    return true;
  }

  void SaveOffer() {
    ctx.saveOffered = true;
    const std::optional<std::string> name = Messages().SaveFileName(MolSaveRequest(ctx.fileName));
    // A cancelled dialog leaves saveOffered true and writes nothing; the build goes on.
    if (!name) return;
    window.SetBusyCursor(true);
    // The new name stays in the context even if the write then fails.
    ctx.fileName = *name;
    text.SetLine(1, HeaderLine(ctx.stamp));
    if (WriteWholeFile(*name, text.ToText()))
      ctx.saved = true;
    else
      Message("The file " + *name + " could not be written");
  }

  // Step 13.
  void Extras(int n) {
    const std::optional<ExtrasBlock> block = text.Extras();
    // Without a block, the radii and colours from the element table stay in force.
    if (!block) return;
    const std::size_t a = static_cast<std::size_t>(n) + 2;
    std::vector<double> w1(a, 0), w2(a, 0), w3(a, 0);
    std::vector<std::array<int, 3>> c1(a), c2(a), c3(a);
    for (int i = 1; i <= n; ++i) {
      const ExtrasAtom& e = block->atoms[static_cast<std::size_t>(i - 1)];
      const std::size_t s = static_cast<std::size_t>(i);
      m.AtomRadius[s] = static_cast<float>(e.radiusFactor);
      m.AtomColour[s] = Percent(e.displayColour);
      w1[s] = e.groups[0].weight;
      c1[s] = e.groups[0].surfaceColour;
      // Groups that are absent keep weight 0, so the shared arithmetic below works for any group
      // count.
      if (block->groupCount >= 2) { w2[s] = e.groups[1].weight; c2[s] = e.groups[1].surfaceColour; }
      if (block->groupCount >= 3) { w3[s] = e.groups[2].weight; c3[s] = e.groups[2].surfaceColour; }
    }
    window.ExtrasApplied();
    m.ExtrasLoaded = true;
    const int g = block->groupCount;
    double big = 0;
    for (int i = 1; i <= n; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);
      w1[s] *= w1[s];
      w2[s] *= w2[s];
      w3[s] *= w3[s];
      // The maximum is taken over squares from the whole molecule, so the largest of the first two
      // groups scales to 1. Weights 2 and 1 become 4 and 1, then 1 and 0.25.
      big = std::max(big, std::max(w1[s], w2[s]));
    }
    for (int i = 1; i <= n; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);
      if (big > 0) {  // every weight 0 (W = 0): the weights stay 0
        w1[s] /= big;
        w2[s] /= big;
      }
      // The third group counts only if its square is at least twice the larger scaled weight.
      // Against a weight of 1, a square of 1.5 drops to 0 and one of 2 stays.
      if (2 * std::max(w1[s], w2[s]) > w3[s]) w3[s] = 0;
    }
    auto round = [](double v) {
      return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
    };
    for (int i = 1; i <= n; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);
      if (g == 1) {
        m.SurfaceRadius[s] = static_cast<float>(w1[s]);
        m.SurfaceColour[s] = Bytes(c1[s]);
      } else if (g == 2) {
        m.SurfaceColoursMixed = true;
        const double r = std::max(w1[s], w2[s]);
        m.SurfaceRadius[s] = static_cast<float>(r);
        std::array<std::uint8_t, 3> out{};
        for (int k = 0; k < 3; ++k) {
          // With tiny weights the plain average is used, which also avoids a division by zero.
          // Otherwise colours mix by weight: 200 at weight 1 and 100 at 0.25 give 225 / 1.25 =
          // 180.
          const double v = r < 0.1 ? (c1[s][k] + c2[s][k]) / 2.0
                                   : (c1[s][k] * w1[s] + c2[s][k] * w2[s]) / (w1[s] + w2[s]);
          out[k] = round(v);
        }
        m.SurfaceColour[s] = {out[0], out[1], out[2]};
      } else {
        // SurfaceRadius is not written in this branch, so the radius from the element table
        // remains.
        m.SurfaceColoursMixed = true;
        const double sum = w1[s] + w2[s] + w3[s];
        std::array<std::uint8_t, 3> out{};
        for (int k = 0; k < 3; ++k) {
          // All three weights 0: the plain average of the three colours.
          const double v = sum > 0 ? (c1[s][k] * w1[s] + c2[s][k] * w2[s] + c3[s][k] * w3[s]) / sum
                                   : (c1[s][k] + c2[s][k] + c3[s][k]) / 3.0;
          out[k] = round(v);
        }
        m.SurfaceColour[s] = {out[0], out[1], out[2]};
      }
    }
  }

  bool Run() {
    // 1.
    window.SetBusyCursor(true);
    // Arrays of an earlier build go first, before the window gets a chance to process messages.
    if (m.ModelBuilt) FreeMoleculeArrays(m, window);
    window.ProcessMessages();
    window.HideEditPanels();
    // 2.
    m.ExtrasLoaded = false;
    m.SurfaceColoursMixed = false;
    m.FixedSurfaceColour = false;
    m.LinearMolecule = true;
    m.NonLinearMolecule = true;
    // Must be cleared before the conversion, because a value left from an earlier build would look
    // like a new failure.
    m.ConversionFailed = false;
    window.BuildStarted();
    // Every field is checked before any array is indexed: a bond naming an atom outside 1..n,
    // a missing line or a field that is no number refuses the text with a message, so the bond
    // matrix is never indexed with whatever a bond line held.
    const std::string problem = CheckMoleculeText(text);
    if (!problem.empty()) return Refuse(problem);
    const int n = text.AtomCount();
    // Coordinates must stay within the 10-character columns after centring (|x - centroid| is
    // at most twice the largest magnitude): larger or non-finite values are refused, since the
    // rewritten atom line would push every later field out of its columns.
    auto fits = [](double x, double y, double z) {
      // Written as "less than" on purpose: comparisons with NaN are false, so NaN and infinity
      // fail the test as well.
      return std::fabs(x) < kMaxCoordinate && std::fabs(y) < kMaxCoordinate &&
             std::fabs(z) < kMaxCoordinate;
    };
    for (int i = 1; i <= n; ++i) {
      const AtomXyz p = text.AtomCoords(i);
      if (!fits(p.x, p.y, p.z))
        return Refuse("Line " + std::to_string(i + 4) +
                      ": a coordinate outside -5000..5000 does not fit the molecule text");
    }
    // 3.
    m.Allocate(n);
    int b = text.BondCount();
    m.BondCount = b;
    window.ProcessMessages();
    // Centring rewrites the text, so it must come before step 4 copies the coordinates into
    // Coords.
    CenterMolecule(text, n);
    window.ProcessMessages();
    // 4.
    for (int i = 1; i <= n; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);
      const int z = table.Index(text.AtomSymbol(i));
      m.AtomicNumber[s] = static_cast<std::uint8_t>(z);
      // Defaults by element; step 13 can overwrite them for single atoms.
      m.AtomRadius[s] = m.SurfaceRadius[s] = table.Radius(z);
      const std::array<int, 3> v = table.Colour(z);
      m.AtomColour[s] = Percent(v);
      m.SurfaceColour[s] = Bytes(v);
      const AtomXyz p = text.AtomCoords(i);
      m.Coords[s + 3] = {p.x, p.y, p.z, 0};
      m.AtomMarks[s] = false;
      // The diagonal carries the atomic number, so code that scans a row for bonds has to leave
      // out the atom itself.
      m.Bond(i, i) = static_cast<std::uint8_t>(z);
    }
    // 5-6.
    const bool duplicate = Bonds(n, b);
    // Bonds may have dropped repeats, and the bond count must match the rewritten text.
    m.BondCount = b;
    window.ProcessMessages();
    // 7.
    if (duplicate || ctx.convertedInput) SaveOffer();
    // 8-9.
    if (ctx.options.cartesianToInternal)
      ctx.options.cartesianToInternal(m);
    else
      CartesianToInternal(m);
    // Both conversion routes above lead here. The step 10 checks look at the coordinates left in
    // the model after this call, not at those read from the text.
    InternalToCartesian(m, text, ctx.showMessages);
    if (m.ConversionFailed) {
      window.ResetViewer();
      FreeMoleculeArrays(m, window);
      // Goes straight to Message, so this text carries no source file prefix, unlike a refusal.
      Message(kConversionErrorText);
      window.SetBusyCursor(false);
      return false;
    }
    // 10. The round trip does not keep every shape (reference atoms nearly on a line, far
    // apart), so a large molecule can end outside the limit the text is read with: it is
    // refused rather than left as a text that no build accepts.
    for (int i = 1; i <= n; ++i) {
      // All atoms are checked before any line is rewritten, so a refusal leaves no half-updated
      // coordinate block.
      const TVector4& c = m.Coords[static_cast<std::size_t>(i) + 3];
      if (!fits(c.x, c.y, c.z))
        return Refuse("Line " + std::to_string(i + 4) + ": " + kRebuiltOutsideText);
    }
    text.SetLine(1, HeaderLine(ctx.stamp));
    for (int i = 1; i <= n; ++i) {
      const TVector4& c = m.Coords[static_cast<std::size_t>(i) + 3];
      text.SetAtomCoords(i, c.x, c.y, c.z, false);
    }
    // Works from the text, so the new coordinates must already be written there.
    const ViewCentre vc = ComputeViewCentre(text, n);
    m.CentreX = vc.centreX;
    m.CentreY = vc.centreY;
    m.CentreZ = vc.centreZ;
    m.MoleculeRadius = vc.moleculeRadius;
    m.HalfCentroidDistance = vc.halfCentroidDistance;
    // 11.
    if (CountBondLinesWithCode(text, n, b, kCrystalEdge) >= 2) {
      m.CrystalMode = true;
    } else {
      m.CrystalMode = false;
      if (ctx.options.findRings) m.RingsFound = FindAromaticRings(m, text);
    }
    // 12.
    if (ctx.options.classify) {
      OrbitalTypeOptions o;
      o.viewScale = ctx.viewScale;
      // Dialogs are turned off inside the call because the returned messages go through Message,
      // which records them and decides whether to show them.
      o.showMessages = false;
      o.rules = ctx.options.orbitalTypes;
      for (const std::string& s : AssignOrbitalTypes(m, text, table, o)) Message(s);
    } else {
      // The hydrogen rule is still applied when the full classification is off.
      ApplyHydrogenRule(m, ctx.options.orbitalTypes);
    }
    // 13.
    if (ctx.options.applyExtras) Extras(n);
    // 14-15.
    m.FittedPlane.shown = false;
    ModelToolState state;
    // Allocate sets this count to zero, so the value depends on what the steps since then have put
    // there.
    state.orbitalButtons = m.HydrogenCount > 0;
    state.crystalMode = m.CrystalMode;
    state.symmetrizeMin = n;
    // For n = 10 the range is 10..200 with a start of 50. The start fits the range from one atom
    // up: n = 1 gives 14 within 1..20.
    state.symmetrizeMax = 20 * n;
    state.symmetrizeValue = 4 * n + 10;
    window.EnableModelTools(state);
    // 16.
    const bool p = text.POrbitalDisplay(), spx = text.SpxOrbitalDisplay();
    if (p || spx) window.ShowOrbitals(p, spx);
    // 17.
    window.RenderScene();
    window.SetBusyCursor(false);
    return true;
  }
};

}  // namespace

bool BuildMoleculeModel(TMoleculeModel& model, MoleculeText& text, const ElementTable& table,
                        ModelBuildContext& context, IModelWindow& window) {
  model.ConvertedInput = context.convertedInput;
  Builder b{model, text, table, context, window};
  try {
    return b.Run();
  } catch (const std::exception& e) {
    // An exception from any step ends like an ordinary refusal: the arrays are freed, the busy
    // cursor is switched off and the exception text becomes the message.
    return b.Refuse(e.what());
  }
}

bool BuildMoleculeModel(TMoleculeModel& model, MoleculeText& text, const ElementTable& table,
                        ModelBuildContext& context) {
  // A local object is enough, since the build finishes before this function returns.
  NoWindow w;
  return BuildMoleculeModel(model, text, table, context, w);
}

}  // namespace zx::kit
