/*
 * Runs the symmetrization engine on molecules whose coordinates were shifted at random, and checks
 * that the objective falls and the point group returns. The usual path is a text, the model built
 * from it, an engine over both, and then the engine's coordinates written back to the text and a
 * new model built to name the group. A plain optimiser written here drives the engine's own steps
 * and serves as reference for its faster sums. Further tests stop after the preparation steps to
 * look at atom and pair classes, which have to be computed in a fixed order. The rest covers
 * number formats, the atom limit, the clean-up and the two output files.
 */
#include "analysiscore/Symmetrization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <random>

#include "AnalysisTestUtil.h"
#include "datafiles/DataFile.h"
#include "viewerkit/MoleculeFiles.h"

namespace zx::analysis {
namespace {

using test::Table;

// A molecule with every coordinate moved by up to `amount` (fixed seed).
kit::MoleculeText Shifted(kit::MoleculeText text, double amount, unsigned seed) {
  // The generator is created anew in each call, so the same text, amount and seed give the same
  // shifts again.
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> shift(-amount, amount);
  for (int i = 1; i <= text.AtomCount(); ++i) {
    const kit::AtomXyz c = text.AtomCoords(i);
    text.SetAtomCoords(i, c.x + shift(random), c.y + shift(random), c.z + shift(random));
  }
  return text;
}

kit::MoleculeText Perturbed(const std::string& name, double amount, unsigned seed = 7) {
  return Shifted(test::Sample(name), amount, seed);
}

// Keeps the text beside the model built from it. The engine is given both, so a Built object has
// to outlive the engines that work on it.
struct Built {
  kit::MoleculeText text;
  kit::TMoleculeModel model;
  explicit Built(kit::MoleculeText t) : text(std::move(t)) {
    kit::ModelBuildContext context;
    context.showMessages = false;
    context.stamp = "1.1.2026 0:00:00";
    kit::BuildMoleculeModel(model, text, Table(), context);
  }
};

// A molecule text of atoms and bonds.
kit::MoleculeText Molecule(const std::vector<test::Atom>& atoms,
                           const std::vector<kit::BondRecord>& bonds) {
  // Three heading lines, the counts line, the atoms, the bonds and the end mark. The counts are
  // taken from the vectors, so they cannot disagree with the lines that follow.
  std::vector<std::string> lines = {"test", kit::HeaderLine("1.1.2026 0:00:00"), "",
                                    kit::CountsLine(static_cast<int>(atoms.size()),
                                                    static_cast<int>(bonds.size()))};
  for (const auto& a : atoms) lines.push_back(kit::AtomLine(a.x, a.y, a.z, a.symbol));
  for (const auto& b : bonds) lines.push_back(kit::BondLine(b.first, b.second, b.code));
  lines.push_back("M  END");
  return kit::MoleculeText(lines);
}

TEST(SymmetrizationFormat, NumbersUseAPointAndFixedWidths) {
  EXPECT_EQ(FormatExponent4(0.00012346), "1.235E-04");
  EXPECT_EQ(FormatExponent4(31415.9), "3.142E+04");
  EXPECT_EQ(FormatExponent4(0), "0.000E+00");
  // The exponent has at least two digits and grows to three when needed.
  EXPECT_EQ(FormatExponent4(-2.5e-120), "-2.500E-120");
  // NaN is written as zero, so the output holds a number in its place.
  EXPECT_EQ(FormatExponent4(std::nan("")), "0.000E+00");
  // A small negative value rounds to zero and must lose its sign, so "-0.0000" is not written.
  EXPECT_EQ(FormatFixed4(-0.00001), "0.0000");
  EXPECT_EQ(FormatFixed4(1.23456), "1.2346");
}

// Perturbed molecules end with a lower objective and MaxDif, and the ideal group's name.
TEST(SymmetrizationEngine, PerturbedMoleculesRegainTheirGroup) {
  struct Case {
    const char* sample;
    const char* group;
  };
  for (const Case& c : {Case{"methane", "Td"}, Case{"benzene", "D6h"},
                        Case{"sulfur_hexafluoride", "Oh"}, Case{"ethane", "D3d"}}) {
    SCOPED_TRACE(c.sample);
    Built b(Perturbed(c.sample, 0.03));
    // Stays negative until the start value is seen. If no report for cycle 8 arrived, the
    // comparison with MaxDif below would fail instead of passing unnoticed.
    double startMaxDif = -1;
    // The iteration limit grows with the molecule: methane's 5 atoms give 4 * 5 + 10 = 30.
    SymmetrizationOptions options{4 * b.model.AtomCount + 10, false,
                                  [&](const SymmetrizationProgress& p) {
                                    // Cycle 8 is the count at which optimisation begins, so this
                                    // keeps the first MaxDif, from before any sweep.
                                    if (startMaxDif < 0 && p.cycle == 8) startMaxDif = p.maxDif;
                                  }};
    SymmetrizationEngine engine(b.model, b.text, options);
    ASSERT_TRUE(engine.Run()) << engine.Error;
    EXPECT_TRUE(engine.Improved());
    EXPECT_LT(engine.BestObjective, engine.StartObjective);
    // Computed afresh from the final coordinates. BestObjective was recorded during the search, so
    // this value also covers what the clean-up did afterwards.
    const double finalObjective = engine.Objective();
    EXPECT_LT(finalObjective, engine.StartObjective);
    EXPECT_LT(engine.MaxDif, startMaxDif);
    ApplySymmetrizedCoordinates(engine, b.text);
    // Built again from the written text, so the group is named from the rounded coordinates that a
    // user would get, not from the engine's doubles.
    Built after(b.text);
    EXPECT_EQ(NamePointGroup(after.model, after.text, Table()).Joined(), c.group);
  }
}

// Azulene: a regular pentagon and heptagon of carbons sharing one edge, resonance bonds, every
// hydrogen on its ring's radius; exactly C2v.
kit::MoleculeText Azulene() {
  const double bond = 1.40, ch = 1.08, pi = std::acos(-1.0);
  std::vector<test::Atom> atoms;
  std::vector<kit::BondRecord> bonds;
  // The shared edge on the y axis; ring k's centre on the x axis, -x for the pentagon.
  auto ring = [&](int sides, double side, int first, int last) {
    // For a regular polygon, r is the distance from centre to corner, and r * cos(pi / sides) that
    // from centre to edge. The pentagon has r = 1.191 and its centre at x = -0.963; the heptagon
    // has 1.613 and +1.454.
    const double r = bond / (2 * std::sin(pi / sides)), cx = side * r * std::cos(pi / sides);
    int previous = first;
    // Two corners of each ring are the shared atoms 1 and 2, so this adds 3 carbons for the
    // pentagon and 5 for the heptagon, 10 in all.
    for (int k = 1; k < sides - 1; ++k) {
      // k = 0 would fall on atom 2 for both rings: at -36 degrees for the pentagon, and at 180 +
      // 25.7 degrees for the heptagon. Increasing k then leads round the outside to atom 1, which
      // is why both calls pass 2 as first and 1 as last.
      const double a = (side > 0 ? pi : 0) + side * (pi / sides + 2 * pi * k / sides);
      const double x = cx + r * std::cos(a), y = r * std::sin(a);
      atoms.push_back({"C", x, y, 0});
      const int c = static_cast<int>(atoms.size());
      atoms.push_back({"H", x + ch * std::cos(a), y + ch * std::sin(a), 0});
      bonds.push_back({previous, c, kit::kResonance});
      // The hydrogen was added directly after its carbon, so its number is c + 1.
      bonds.push_back({c, c + 1, 1});
      previous = c;
    }
    bonds.push_back({previous, last, kit::kResonance});
  };
  atoms.push_back({"C", 0, bond / 2, 0});
  atoms.push_back({"C", 0, -bond / 2, 0});
  // The shared edge is added once here; `ring` adds the other edges and leaves this one out.
  bonds.push_back({1, 2, kit::kResonance});
  ring(5, -1, 2, 1);
  ring(7, 1, 2, 1);
  return Molecule(atoms, bonds);
}

// Molecules moved by up to 0.01 per coordinate end no worse than they started, and with their
// own group: the clean-up must not undo what the optimiser reached, and a run that improves
// nothing keeps its start.
TEST(SymmetrizationEngine, NeverEndsAboveTheStart) {
  struct Case {
    const char* sample;  // nullptr: azulene
    const char* group;
  };
  const Case cases[] = {
      {"water", "C2v"},          {"ammonia", "C3v"},
      {"methane", "Td"},         {"benzene", "D6h"},
      {"ethene", "D2h"},         {"trans-dichloroethene", "C2h"},
      {"furan", "C2v"},          {"thiophene", "C2v"},
      {"naphthalene", "D2h"},    {nullptr, "C2v"},
      {"cyclopentadiene", "C2v"}, {"ethane", "D3d"},
      {"allene", "D2d"},         {"sulfur_hexafluoride", "Oh"},
      {"boron_trifluoride", "D3h"}, {"hydrogen_peroxide", "C2"},
      {"phosphoric_acid", "C3"}, {"acetic_acid", "Cs"},
      {"glycine", "NoSym"},      {"toluene", "Cs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample ? c.sample : "azulene");
    kit::MoleculeText ideal = c.sample ? test::Sample(c.sample) : Azulene();
    {
      // Names the unshifted molecule first. A failure here points at the sample or the naming, not
      // at the optimiser.
      Built plain(ideal);
      ASSERT_EQ(NamePointGroup(plain.model, plain.text, Table()).Joined(), c.group);
    }
    Built b(Shifted(ideal, 0.01, 7));
    const SymmetrizationSummary s =
        RunSymmetrization(b.model, b.text, 4 * b.model.AtomCount + 10, false);
    ASSERT_TRUE(s.ran) << s.error;
    // Less or equal, because a run without improvement keeps its start. The final value is
    // compared, so a clean-up that raised the objective above the start would fail.
    EXPECT_LE(s.finalObjective, s.startObjective);
    Built after(b.text);
    EXPECT_EQ(NamePointGroup(after.model, after.text, Table()).Joined(), c.group);
  }
  // Distances alone cannot straighten a bent line, but the objective still holds.
  for (const char* sample : {"ethyne", "carbon_dioxide"}) {
    SCOPED_TRACE(sample);
    Built b(Perturbed(sample, 0.01));
    const SymmetrizationSummary s =
        RunSymmetrization(b.model, b.text, 4 * b.model.AtomCount + 10, false);
    ASSERT_TRUE(s.ran) << s.error;
    EXPECT_LE(s.finalObjective, s.startObjective);
  }
}

// The optimiser with the per-atom error as one plain sum over the pairs, in atom order: the
// reference for the engine's vectorised sums. Same steps, same order, same snapshots.
class ReferenceOptimiser {
 public:
  explicit ReferenceOptimiser(SymmetrizationEngine& e) : e_(e) {}

  // Root mean square of target minus distance over the n pairs of atom a, its pair with itself
  // included. The diagonal term goes first and the others follow in atom order, which fixes the
  // rounding that the engine's sums are compared with.
  double AtomError(int a) {
    const double d0 = e_.Target(a, a) - e_.Distance(a, a);
    double sum = d0 * d0;
    for (int i = 1; i <= e_.n(); ++i)
      if (i != a) {
        const double d = e_.Target(a, i) - e_.Distance(a, i);
        sum += d * d;
      }
    return std::sqrt(sum / e_.n());
  }

  // Repeats the engine's run through its public steps. The preparation order matters, since keys,
  // subclasses, topological distances and pair classes build up to the targets. An ASSERT in here
  // leaves this method but not the test that called it.
  void Run() {
    ASSERT_TRUE(e_.ReadMolecule());
    e_.InversionSnap();
    e_.PrincipalAxes();
    e_.AtomKeys();
    e_.RadialSubclasses();
    e_.TopologicalDistances();
    e_.PairClasses();
    e_.Targets();
    // The cycle count starts at 8, the same number an engine run shows when no sweep was needed.
    // The limits below are compared with this count, so another start value would change how many
    // cycles run.
    e_.Cycle = 8;
    e_.Centre();
    e_.StartObjective = 0;
    e_.BestObjective = e_.StartObjective = e_.Objective();
    const int n = e_.n();
    SymmetrizationEngine::Snapshot best = e_.Take();
    // One cycle centres the molecule, renews the targets, sweeps the atoms and judges the result.
    // A sweep may raise the objective, and the next cycle still goes on from there; `best` holds
    // the lowest state so far.
    auto cycle = [&](bool simplex, bool& improved) {
      ++e_.Cycle;
      e_.Centre();
      e_.Targets();
      simplex ? SimplexSweep() : LineSearchSweep();
      const double value = e_.Objective();
      if (value < e_.BestObjective) {
        e_.BestObjective = value;
        best = e_.Take();
        improved = true;
      }
    };
    if (e_.BestObjective > 1e-5) {
      // At most 3n cycles, fewer once the objective is below 1e-5. Water has 3 atoms, so the count
      // can reach 8 + 9 = 17.
      for (int c = 1; c <= 3 * n && !(e_.BestObjective < 1e-5); ++c) cycle(true, e_.Phase1Improved);
      // The last cycle need not be the best one, so the best snapshot is put back before anything
      // else uses the coordinates.
      e_.Put(best);
    }
    e_.Centre();
    e_.BestObjective = e_.Objective();
    // This threshold is ten times that of the first phase, so a result between 1e-5 and 1e-4 skips
    // the line search.
    if (e_.BestObjective > 1e-4) {
      // The test comes after the cycle, so at least one runs. For water the limit is 4 * 3 + 10 -
      // 2 = 20: a count of 20 still allows another cycle, and the run ends at 21 at the latest.
      do cycle(false, e_.Phase2Improved);
      while (!(e_.BestObjective < 1e-5) && e_.Cycle <= 4 * n + 10 - 2);
      e_.Put(best);
    }
    // The clean-up moves atoms, so it is left out when neither phase improved anything and the
    // start has to stay as it was.
    if (e_.Improved()) {
      e_.PrincipalAxes();
      e_.CleanUp();
    }
  }

 private:
  std::array<double, 3> At(int a) { return {e_.X(a), e_.Y(a), e_.Z(a)}; }
  void Put(int a, const std::array<double, 3>& p) {
    e_.X(a) = p[0];
    e_.Y(a) = p[1];
    e_.Z(a) = p[2];
  }

  // Moves one atom by reflecting the corners of a small tetrahedron while the other atoms stay
  // put. `s` is the size of the tetrahedron and `moved` reports an accepted step; both are shared
  // with the calling sweep.
  void Simplex(int a, double& s, bool& moved) {
    static const double a1 = std::sqrt(1.0 / 4), a2 = std::sqrt(1.0 / 12), a3 = std::sqrt(1.0 / 24);
    // The corners of a regular tetrahedron with edge 1, centred on the origin. The first two
    // differ only in x, by 2 * 0.5 = 1.
    static const double offset[4][3] = {{a1, a2, a3}, {-a1, a2, a3}, {0, -2 * a2, a3}, {0, 0, -3 * a3}};
    std::array<std::array<double, 3>, 4> v{};
    std::array<double, 4> e{};
    auto build = [&](const std::array<double, 3>& centre) {
      for (std::size_t k = 0; k < 4; ++k) {
        // The offset scales the coordinate instead of being added to it. With s = 0.1, x = 2
        // becomes 2 * (1 + 0.1 * 0.5) = 2.1 at the first corner, while a coordinate of exactly 0
        // stays 0 at all four.
        for (std::size_t c = 0; c < 3; ++c) v[k][c] = centre[c] * (1 + s * offset[k][c]);
        Put(a, v[k]);
        e[k] = AtomError(a);
      }
    };
    build(At(a));
    // The first round runs whatever the size; later rounds need s to be at least 1e-4.
    for (int round = 0; round < e_.n() && (round == 0 || s >= 1e-4); ++round) {
      std::size_t best = 0, worst = 0;
      for (std::size_t k = 1; k < 4; ++k) {
        if (e[k] < e[best]) best = k;
        if (e[k] > e[worst]) worst = k;
      }
      std::array<double, 3> r{};
      for (std::size_t c = 0; c < 3; ++c) {
        double g = 0;
        for (std::size_t k = 0; k < 4; ++k)
          if (k != worst) g += v[k][c];
        // Mirrors the worst corner through the centre of the other three: with that centre at 1.0
        // and the worst corner at 1.2, the new point is 0.8.
        r[c] = 2 * (g / 3) - v[worst][c];
      }
      Put(a, r);
      const double f = AtomError(a);
      // A reflection must beat the best corner, not just the worst, to be accepted. It then
      // replaces the worst corner and another round follows.
      if (f < e[best]) {
        v[worst] = r;
        e[worst] = f;
        moved = true;
        continue;
      }
      Put(a, v[best]);
      // A point worse than all corners means the tetrahedron is too large. `s` is a reference, so
      // the tenfold cut also applies to the atoms that come later in the sweep.
      if (f > e[worst]) {
        s *= 0.1;
        build(v[best]);
      }
      return;
    }
  }

  void SimplexSweep() {
    // The starting size is 5 percent of the objective, so steps get finer as the molecule
    // approaches its targets.
    double s = e_.Objective() * 0.05;
    for (int pass = 0; pass < 3; ++pass) {
      bool moved = true;
      // Up to 11 sweeps per pass, ending early after a sweep in which no atom took a reflected
      // point.
      for (int sweep = 0; sweep < 11 && moved; ++sweep) {
        moved = false;
        for (int a = 1; a <= e_.n(); ++a) Simplex(a, s, moved);
      }
      s *= 0.1;
    }
  }

  // Searches along one coordinate. `c` refers to the engine's own value, so changing it here
  // changes what AtomError returns for the atom.
  void LineSearch(double& c, int a, double step) {
    const double old = c, e0 = AtomError(a);
    double b = e0, dx = step;
    while (std::fabs(dx) >= 1e-8) {
      c += dx;
      const double e = AtomError(a);
      if (e > b)
        dx = -dx / 5;
      else
        b = e;
    }
    // Written with a negation so that the old coordinate also returns when the error is equal or
    // not a number.
    if (!(b < e0)) c = old;
  }

  void LineSearchSweep() {
    double best = e_.Objective();
    SymmetrizationEngine::Snapshot saved = e_.Take();
    for (int r = 1; r <= 5 * e_.n(); ++r) {
      // The step is 1 percent of the best objective so far, and its sign changes from round to
      // round so that both directions get tried first.
      const double step = best * 0.01 * (r % 2 == 1 ? 1 : -1);
      // With a step of zero the line searches would end at once and no later round could change
      // anything.
      if (step == 0) break;
      for (int a = 1; a <= e_.n(); ++a) {
        // Centring before each atom keeps the origin in place, since moving the atom before it
        // shifted the centre.
        e_.Centre();
        LineSearch(e_.X(a), a, step);
        LineSearch(e_.Y(a), a, step);
        LineSearch(e_.Z(a), a, step);
      }
      const double value = e_.Objective();
      if (value < best) {
        best = value;
        saved = e_.Take();
      }
      if (value < 1e-5) break;
    }
    // Later rounds may have ended higher than the best one, so the lowest state is restored.
    e_.Put(saved);
  }

  SymmetrizationEngine& e_;
};

// The engine's sums against the plain ones: every per-atom error agrees to the last few bits,
// and whole runs at the tool's default MaxIter end on the same coordinates.
TEST(SymmetrizationEngine, VectorisedSumsFollowThePlainPath) {
  for (const char* sample : {"water", "methane", "benzene", "ethene", "trans-dichloroethene",
                             "furan", "naphthalene", "sulfur_hexafluoride", "allene", "glycine",
                             "toluene", "phosphoric_acid"}) {
    SCOPED_TRACE(sample);
    Built b(Perturbed(sample, 0.01));
    SymmetrizationEngine fast(b.model, b.text, {4 * b.model.AtomCount + 10, false, {}});
    ASSERT_TRUE(fast.ReadMolecule());
    // Prepares the engine by hand, without optimising, so both sums are compared on the same
    // coordinates and targets.
    fast.PrincipalAxes();
    fast.AtomKeys();
    fast.RadialSubclasses();
    fast.TopologicalDistances();
    fast.PairClasses();
    fast.Targets();
    ReferenceOptimiser plain(fast);
    for (int a = 1; a <= fast.n(); ++a) EXPECT_NEAR(fast.AtomError(a), plain.AtomError(a), 1e-15);

    ASSERT_TRUE(fast.Run());
    // Nothing writes the first engine's result back to the text in between, so the reference
    // starts from the same shifted molecule.
    SymmetrizationEngine reference(b.model, b.text, {4 * b.model.AtomCount + 10, false, {}});
    ReferenceOptimiser(reference).Run();
    // Equal cycle counts show that both runs took the same decisions; a difference in rounding
    // that changed a stop test could show up here.
    EXPECT_EQ(fast.Cycle, reference.Cycle);
    double worst = 0;
    for (int i = 1; i <= fast.n(); ++i)
      worst = std::max({worst, std::fabs(fast.X(i) - reference.X(i)),
                        std::fabs(fast.Y(i) - reference.Y(i)), std::fabs(fast.Z(i) - reference.Z(i))});
    EXPECT_LE(worst, 1e-6);
    EXPECT_LE(fast.Objective(), reference.Objective() + 1e-12);
  }
}

TEST(SymmetrizationEngine, HeadlessEntryRewritesOnlyColumnsOneToThirty) {
  Built b(Perturbed("water", 0.02));
  // The rest of the atom line after its three coordinate columns, kept for comparison after the
  // run.
  const std::string tail = std::string(b.text.AtomLineOf(1)).substr(30);
  const SymmetrizationSummary s = RunSymmetrization(b.model, b.text, 22, false);
  ASSERT_TRUE(s.ran) << s.error;
  EXPECT_LT(s.finalObjective, s.startObjective);
  EXPECT_EQ(std::string(b.text.AtomLineOf(1)).substr(30), tail);
  // Both O-H lengths now agree.
  const auto o = b.text.AtomCoords(1), h1 = b.text.AtomCoords(2), h2 = b.text.AtomCoords(3);
  auto len = [](kit::AtomXyz a, kit::AtomXyz c) {
    return std::hypot(a.x - c.x, a.y - c.y, a.z - c.z);
  };
  // The tolerance leaves room for rounding, because the lengths come from the four-decimal
  // coordinates of the text.
  EXPECT_NEAR(len(o, h1), len(o, h2), 2e-4);
}

TEST(SymmetrizationEngine, IdealMoleculeSkipsBothPhasesAndTheCleanUp) {
  // Two hydrogens placed evenly about the origin already meet their targets, so both phases are
  // skipped.
  Built b(Molecule({{"H", 0.37, 0, 0}, {"H", -0.37, 0, 0}}, {{1, 2, 1}}));
  const std::string before = b.text.ToText();
  SymmetrizationEngine engine(b.model, b.text, {10, false, {}});
  ASSERT_TRUE(engine.Run());
  EXPECT_FALSE(engine.Improved());
  EXPECT_LE(engine.StartObjective, 1e-5);
  // Still the starting count, so no cycle ran.
  EXPECT_EQ(engine.Cycle, 8);
  ApplySymmetrizedCoordinates(engine, b.text);
  // Writing back after a run without improvement must leave the text identical, not just
  // numerically close.
  EXPECT_EQ(b.text.ToText(), before);
}

TEST(SymmetrizationEngine, ClassesFollowTopologyElementAndRadius) {
  Built ethane(test::Sample("ethane"));
  SymmetrizationEngine e(ethane.model, ethane.text, {10, false, {}});
  ASSERT_TRUE(e.Run());
  // Atoms 3-5 are the hydrogens of one methyl group: one key and one radial subclass.
  int h[3], k = 0;
  for (int i = 1; i <= e.n(); ++i)
    if (e.Element(i) == 1 && k < 3 && ethane.model.Bond(1, i) != 0) h[k++] = i;
  // Stops the test before unset entries of `h` could be read.
  ASSERT_EQ(k, 3);
  EXPECT_EQ(e.Key(h[0]), e.Key(h[1]));
  EXPECT_EQ(e.Subclass(h[0]), e.Subclass(h[2]));
  EXPECT_EQ(e.PairClass(h[0], h[1]), e.PairClass(h[1], h[2]));
  EXPECT_NE(e.Key(1), e.Key(h[0]));
  // The path from hydrogen to carbon to hydrogen is two bonds long.
  EXPECT_EQ(e.TopDistance(h[0], h[1]), 2);

  // Top/Bottom resolution: ethene's C=C axis becomes y (the smallest moment), so its carbons lie
  // above and below the xz plane and fall into different classes only with the option.
  Built ethene(test::Sample("ethene"));
  SymmetrizationEngine plain(ethene.model, ethene.text, {10, false, {}});
  SymmetrizationEngine split(ethene.model, ethene.text, {10, true, {}});
  ASSERT_TRUE(plain.Run());
  ASSERT_TRUE(split.Run());
  int c[2], m = 0;
  for (int i = 1; i <= split.n() && m < 2; ++i)
    if (split.Element(i) == 6) c[m++] = i;
  ASSERT_EQ(m, 2);
  ASSERT_GT(std::fabs(split.Y(c[0])), 0.1);
  // Opposite signs put the carbons on different sides of the xz plane, the condition under which
  // the option separates them.
  ASSERT_LT(split.Y(c[0]) * split.Y(c[1]), 0);
  EXPECT_EQ(plain.Key(c[0]), plain.Key(c[1]));
  // Equal keys are not enough for a shared diagonal class; the atoms must also be numbered one
  // after the other. The expected value therefore depends on the numbering in the sample.
  EXPECT_EQ(plain.PairClass(c[0], c[0]) == plain.PairClass(c[1], c[1]), c[1] == c[0] + 1);
  EXPECT_NE(split.Key(c[0]), split.Key(c[1]));
  // Same element, same distance from the centre, different subclasses: no shared target class.
  EXPECT_NE(split.Subclass(c[0]), split.Subclass(c[1]));
  EXPECT_NE(split.PairClass(c[0], c[0]), split.PairClass(c[1], c[1]));
}

TEST(SymmetrizationEngine, EdgeMolecules) {
  // No bonds: every pair of different atoms is not connected.
  Built loose(Molecule({{"O", 0, 0, 0}, {"H", 0.76, 0.59, 0.01}, {"H", -0.75, 0.6, 0}}, {}));
  SymmetrizationEngine e(loose.model, loose.text, {22, false, {}});
  ASSERT_TRUE(e.Run());
  // 255 stands for a pair with no path of bonds between its atoms.
  EXPECT_EQ(e.TopDistance(1, 2), 255);
  EXPECT_EQ(e.TopDistance(2, 3), 255);
  EXPECT_LE(e.BestObjective, e.StartObjective);

  // Two fragments: two waters far apart.
  Built two(Molecule({{"O", 0, 0, 0}, {"H", 0.76, 0.59, 0}, {"H", -0.75, 0.6, 0},
                      {"O", 5, 0, 0}, {"H", 5.77, 0.58, 0}, {"H", 4.25, 0.6, 0}},
                     {{1, 2, 1}, {1, 3, 1}, {4, 5, 1}, {4, 6, 1}}));
  SymmetrizationEngine f(two.model, two.text, {34, false, {}});
  ASSERT_TRUE(f.Run());
  EXPECT_EQ(f.TopDistance(1, 4), 255);
  // Inside one water molecule the hydrogens are still two bonds apart, although the molecule has a
  // second fragment.
  EXPECT_EQ(f.TopDistance(2, 3), 2);
  EXPECT_LT(f.BestObjective, f.StartObjective);

  // Equivalent atoms not numbered one after the other get separate diagonal classes.
  Built hoh(Molecule({{"H", 0.76, 0.59, 0}, {"O", 0, 0, 0}, {"H", -0.76, 0.59, 0}},
                     {{1, 2, 1}, {2, 3, 1}}));
  SymmetrizationEngine d(hoh.model, hoh.text, {22, false, {}});
  ASSERT_TRUE(d.ReadMolecule());
  d.PrincipalAxes();
  d.AtomKeys();
  d.RadialSubclasses();
  d.TopologicalDistances();
  d.PairClasses();
  // The hydrogens are atoms 1 and 3 with the oxygen between them: same subclass, yet separate
  // diagonal classes.
  EXPECT_EQ(d.Subclass(1), d.Subclass(3));
  EXPECT_NE(d.PairClass(1, 1), d.PairClass(3, 3));

  // One atom: objective 0, no NaN anywhere.
  Built one(Molecule({{"C", 1, 2, 3}}, {}));
  std::vector<double> seen;
  SymmetrizationEngine g(one.model, one.text,
                         {10, false, [&](const SymmetrizationProgress& p) { seen.push_back(p.objective); }});
  ASSERT_TRUE(g.Run());
  // Without this check, the loop over the reported values would pass if no progress report had
  // come.
  ASSERT_FALSE(seen.empty());
  for (double v : seen) EXPECT_EQ(v, 0.0);
  for (const std::string& line : InterAtDistLines(g, "x")) EXPECT_EQ(line.find("nan"), std::string::npos);
}

TEST(SymmetrizationEngine, AtomLimit) {
  // A chain of atoms one angstrom apart: every class holds equal lengths, so the run is short.
  std::vector<test::Atom> atoms;
  // The atoms lie from -74 to 74, so the chain is centred on the origin. 149 is the largest count
  // accepted here, and its limit is 4 * 149 + 10 = 606.
  for (int i = 0; i < 149; ++i) atoms.push_back({"H", i - 74.0, 0, 0});
  Built ok(Molecule(atoms, {}));
  const SymmetrizationSummary run = RunSymmetrization(ok.model, ok.text, 606, false);
  EXPECT_TRUE(run.ran) << run.error;
  atoms.push_back({"H", 75, 0, 0});
  kit::MoleculeText big = Molecule(atoms, {});
  // An empty model is enough: the refusal depends on the number of atoms in the text, and it must
  // come before the model is used.
  kit::TMoleculeModel empty;
  const SymmetrizationSummary s = RunSymmetrization(empty, big, 610, false);
  EXPECT_FALSE(s.ran);
  EXPECT_EQ(s.error, kTooManyAtoms);
}

TEST(SymmetrizationEngine, CleanUpPutsAFlatAromaticRingOnZeroOnlyWhenAllIsFlat) {
  Built b(test::Sample("benzene"));
  SymmetrizationEngine e(b.model, b.text, {10, false, {}});
  ASSERT_TRUE(e.ReadMolecule());
  e.PrincipalAxes();
  // Lift the ring atoms a little; the hydrogens follow their carbons.
  for (int i = 1; i <= e.n(); ++i) e.Z(i) += e.Element(i) == 6 ? 0.05 * (i % 2 ? 1 : -1) : 0.0;
  e.CleanUp();
  // The ring was lifted by 0.05 to alternate sides, which still counts as flat, so the clean-up
  // sets its z values to zero.
  for (int i = 1; i <= e.n(); ++i)
    if (e.Element(i) == 6) {
      EXPECT_NEAR(e.Z(i), 0.0, 1e-12);
    }

  // A fresh engine reads the text again, so the lifted ring of the first one has no effect here.
  SymmetrizationEngine tilted(b.model, b.text, {10, false, {}});
  ASSERT_TRUE(tilted.ReadMolecule());
  tilted.PrincipalAxes();
  int first = 0;
  for (int i = 1; i <= tilted.n() && !first; ++i)
    if (tilted.Element(i) == 6) first = i;
  // One carbon at 0.31 is too far out for the ring to count as flat.
  tilted.Z(first) = 0.31;
  tilted.CleanUp();
  // The resonance step leaves the ring: the lifted atom keeps its offset (up to the shift its
  // neighbours pass on).
  double spread = 0;
  for (int i = 1; i <= tilted.n(); ++i)
    if (tilted.Element(i) == 6) spread = std::max(spread, std::fabs(tilted.Z(i) - tilted.Z(first)));
  EXPECT_NEAR(spread, 0.31, 1e-4);
}

// Perturbed water's two files, line by line, and read back as data files.
TEST(SymmetrizationFiles, LayoutsAndReadBack) {
  Built b(Perturbed("water", 0.02));
  SymmetrizationEngine e(b.model, b.text, {22, false, {}});
  ASSERT_TRUE(e.Run());
  const int n = e.n();
  const auto lines = InterAtDistLines(e, "water.mol");
  // Four heading lines, five blocks of n * n lines, and a title before three of them. Water gives
  // 4 + 45 + 3 = 52 lines.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(4 + 5 * n * n + 3));
  EXPECT_EQ(lines[0], "water.mol");
  EXPECT_EQ(lines[1], "4");
  EXPECT_EQ(lines[2], "9");
  EXPECT_EQ(lines[3], "Kombinace");
  EXPECT_EQ(lines[4], "       1_1#");
  EXPECT_EQ(lines[5], "       1_2#");
  const std::size_t input = 4 + n * n;
  EXPECT_EQ(lines[input], "Input");
  EXPECT_EQ(lines[input + 1], "    0.0000#");
  const double d12 = std::hypot(e.X(1) - e.X(2), e.Y(1) - e.Y(2), e.Z(1) - e.Z(2));
  EXPECT_EQ(lines[input + 2], kit::PadLeft10(FormatFixed4(d12)) + "#");
  const std::size_t output = input + 1 + n * n;
  EXPECT_EQ(lines[output], "Output");
  EXPECT_EQ(lines[output + 2], kit::PadLeft10(FormatFixed4(e.Target(1, 2))) + "#");
  const std::size_t diff = output + 1 + n * n;
  EXPECT_EQ(lines[diff], "Difference");
  // The difference is target minus current distance, so a positive number means the atoms are too
  // close together.
  EXPECT_EQ(lines[diff + 2], kit::PadLeft10(FormatExponent4(e.Target(1, 2) - d12)) + "#");
  EXPECT_EQ(lines[diff + 1 + n * n], "1 1                 #");
  EXPECT_EQ(lines.back(), "3 3                 #");

  const auto outliers = OutliersLines(e, "water.mol");
  const auto list = e.Outliers();
  // Three heading lines and two titles make the fixed 5; each outlier then adds one line to each
  // of three blocks.
  ASSERT_EQ(outliers.size(), 5 + 3 * list.size());
  EXPECT_EQ(outliers[3], "ijOut ");
  EXPECT_EQ(outliers[4 + list.size()], "delOut ");

  const auto dir = std::filesystem::temp_directory_path() / "zx_symfiles";
  std::filesystem::create_directories(dir);
  const std::string dat = (dir / kInterAtDistFile).string();
  ASSERT_TRUE(kit::WriteTextLines(dat, lines));
  // The file must have CRLF line ends.
  EXPECT_NE(kit::ReadWholeFile(dat).find("Kombinace\r\n"), std::string::npos);
  int cols = 0, rows = 0;
  TDataMatrix data, groups;
  EXPECT_TRUE(ReadDataFile(dat, cols, rows, data, groups));
  // The reader gives one column and one row more than the counts in the file, which are 4 and n *
  // n.
  EXPECT_EQ(cols, 5);
  EXPECT_EQ(rows, n * n + 1);
  const std::string out = (dir / kOutliersFile).string();
  ASSERT_TRUE(kit::WriteTextLines(out, outliers));
  EXPECT_TRUE(ReadDataFile(out, cols, rows, data, groups));
  std::filesystem::remove_all(dir);
}

TEST(SymmetrizationFiles, NoOutliersGivesTheShortFile) {
  Built b(Molecule({{"H", 0.37, 0, 0}, {"H", -0.37, 0, 0}}, {{1, 2, 1}}));
  SymmetrizationEngine e(b.model, b.text, {10, false, {}});
  ASSERT_TRUE(e.Run());
  // With no outliers both titles remain and nothing follows them, so the row count is 0.
  EXPECT_EQ(OutliersLines(e, "h2.mol"),
            (std::vector<std::string>{"h2.mol", "2", "0", "ijOut ", "delOut "}));
}

}  // namespace
}  // namespace zx::analysis
