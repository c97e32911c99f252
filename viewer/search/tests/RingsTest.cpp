#include <gtest/gtest.h>

#include "SearchTestSupport.h"

using namespace zx::search;
using namespace zx::search::test;
using zx::kit::BondRecord;
using zx::kit::MoleculeText;

namespace {

struct RingCounts {
  std::size_t basic;
  int reduced;
  std::array<int, 4> classes;           // by RingClass
  std::vector<std::array<int, 3>> bySize;  // {class, size, count}, the non-zero ones
  std::array<int, 3> multiRing;         // atoms in exactly 2, 3, 4 rings
};

void ExpectRings(StructureEngine& engine, const MoleculeText& text, const RingCounts& want) {
  Analyse(engine, text);
  const StructureFeatures& f = engine.PatternFeatures();
  EXPECT_EQ(engine.BasicCycles().size(), want.basic);
  EXPECT_EQ(f.reducedRings, want.reduced);
  EXPECT_EQ(f.ringClasses, want.classes);
  std::array<std::array<int, 6>, 4> sizes{};
  for (const auto& s : want.bySize)
    sizes[static_cast<std::size_t>(s[0])][static_cast<std::size_t>(s[1] - 3)] = s[2];
  EXPECT_EQ(f.ringSizes, sizes);
  EXPECT_EQ(f.multiRing, want.multiRing);
}

// Decalin without hydrogens: two six-rings sharing the bond 1-6.
MoleculeText Decalin() {
  return Build(std::vector<std::string>(10, "C "),
               {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1},
                {6, 7, 1}, {7, 8, 1}, {8, 9, 1}, {9, 10, 1}, {10, 1, 1}});
}

// Complete bipartite carbon graph K(m,m): atoms 1..m against m+1..2m, four-rings only.
MoleculeText Bipartite(int m, int extraRingAtoms = 0) {
  std::vector<BondRecord> bonds;
  for (int a = 1; a <= m; ++a)
    for (int b = m + 1; b <= 2 * m; ++b) bonds.push_back({a, b, 1});
  const int first = 2 * m + 1;
  for (int i = 0; i < extraRingAtoms; ++i)
    bonds.push_back({first + i, first + (i + 1) % extraRingAtoms, 1});
  return Build(std::vector<std::string>(static_cast<std::size_t>(2 * m + extraRingAtoms), "C "), bonds);
}

}  // namespace

TEST(PerceiveRings, CountsRingsByClassSizeAndSharedAtoms) {
  const std::set<int> naphthaleneCarbons = Range(1, 10);
  struct Case {
    const char* name;
    MoleculeText text;
    RingCounts want;
  };
  const Case cases[] = {
      {"cyclohexane", Sample("cyclohexane"), {12, 1, {0, 0, 0, 1}, {{kCarboRing, 6, 1}}, {0, 0, 0}}},
      {"naphthalene, resonance bonds", WithResonance(Sample("naphthalene"), naphthaleneCarbons),
       {24, 2, {0, 2, 0, 0}, {{kAromaticCarbo, 6, 2}}, {2, 0, 0}}},
      {"naphthalene, Kekule", Sample("naphthalene"),
       {24, 2, {0, 0, 0, 2}, {{kCarboRing, 6, 2}}, {2, 0, 0}}},
      {"decalin", Decalin(), {24, 2, {0, 0, 0, 2}, {{kCarboRing, 6, 2}}, {2, 0, 0}}},
      // Six faces and the four chordless hexagons; every atom is in six rings.
      {"cubane", Sample("cubane"),
       {96, 10, {0, 0, 0, 10}, {{kCarboRing, 4, 6}, {kCarboRing, 6, 4}}, {0, 0, 0}}},
      // Four chairs and three eight-rings through all bridgeheads; each CH2 is in four rings.
      {"adamantane", Sample("adamantane"),
       {96, 7, {0, 0, 0, 7}, {{kCarboRing, 6, 4}, {kCarboRing, 8, 3}}, {0, 0, 6}}},
      {"pyridine, Kekule", Sample("pyridine"), {12, 1, {0, 0, 1, 0}, {{kHeteroRing, 6, 1}}, {0, 0, 0}}},
      {"furan, resonance bonds", WithResonance(Sample("furan"), Range(1, 5)),
       {10, 1, {1, 0, 0, 0}, {{kAromaticHetero, 5, 1}}, {0, 0, 0}}},
      // A hexagon with the chord 1-4: only the two chordless four-rings.
      {"chord", Build(std::vector<std::string>(6, "C "),
                      {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}, {1, 4, 1}}),
       {16, 2, {0, 0, 0, 2}, {{kCarboRing, 4, 2}}, {2, 0, 0}}},
      {"nine-ring", RingOf(9, "C ", {1}), {0, 0, {0, 0, 0, 0}, {}, {0, 0, 0}}},
      {"eight-ring", RingOf(8, "C ", {1}), {16, 1, {0, 0, 0, 1}, {{kCarboRing, 8, 1}}, {0, 0, 0}}},
      {"three-ring", RingOf(3, "C ", {1}), {6, 1, {0, 0, 0, 1}, {{kCarboRing, 3, 1}}, {0, 0, 0}}},
      {"hydrogens take no part", RingOf(3, "H ", {1}), {0, 0, {0, 0, 0, 0}, {}, {0, 0, 0}}},
  };
  StructureEngine engine(TableLines());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRings(engine, c.text, c.want);
  }
}

TEST(PerceiveRings, KeepsTheFirstOccurrenceInAtomOrder) {
  StructureEngine engine(TableLines());
  Analyse(engine, Decalin());
  ASSERT_EQ(engine.ReducedRings().size(), 2u);
  EXPECT_EQ(engine.ReducedRings()[0].atoms, (std::array<int, 8>{1, 2, 3, 4, 5, 6, 0, 0}));
  EXPECT_EQ(engine.ReducedRings()[1].atoms, (std::array<int, 8>{1, 6, 7, 8, 9, 10, 0, 0}));
  EXPECT_EQ(engine.BasicCycles()[0].atoms, engine.ReducedRings()[0].atoms);
}

TEST(PerceiveRings, SkipsStartAtomsOnce500CyclesAreRecorded) {
  // K(5,5) gives 80 cycles per start atom: after atom 7 (560 cycles) the rest are skipped,
  // so the hexagon of atoms 11-16 is never found.
  StructureEngine engine(TableLines());
  Analyse(engine, Bipartite(5, 6));
  EXPECT_EQ(engine.BasicCycles().size(), 560u);
  EXPECT_EQ(engine.PatternFeatures().reducedRings, 100);
  EXPECT_EQ(engine.PatternFeatures().ringSizes[kCarboRing][6 - 3], 0);
}

TEST(PerceiveRings, AfterAnOverflowCountsOnlyThisMoleculesRings) {
  StructureEngine engine(TableLines());
  std::vector<std::string> messages;
  engine.SetMessageHandler([&](std::string_view m) { messages.emplace_back(m); });
  Analyse(engine, Decalin());
  EXPECT_TRUE(messages.empty());
  // K(30,30): the first start atom alone closes 25230 cycles, more than the old table held.
  Analyse(engine, Bipartite(30));
  EXPECT_EQ(messages, (std::vector<std::string>{kBasicCycleOverflow, kReducCycleOverflow}));
  EXPECT_EQ(engine.BasicCycles().size(), 25230u);
  EXPECT_EQ(engine.PatternFeatures().reducedRings, 900);
  EXPECT_EQ(engine.PatternFeatures().ringClasses, (std::array<int, 4>{0, 0, 0, 900}));
  EXPECT_EQ(engine.PatternFeatures().ringSizes[kCarboRing][4 - 3], 900);
  messages.clear();
  Analyse(engine, Decalin());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(engine.PatternFeatures().reducedRings, 2);
}

TEST(MultiRingCounts, DoNotWrapAt256) {
  // A wheel: hub 1, rim 2..301; each rim atom is in exactly two of the 300 three-rings.
  std::vector<BondRecord> bonds;
  for (int i = 2; i <= 301; ++i) {
    bonds.push_back({1, i, 1});
    bonds.push_back({i, i == 301 ? 2 : i + 1, 1});
  }
  StructureEngine engine(TableLines());
  Analyse(engine, Build(std::vector<std::string>(301, "C "), bonds));
  EXPECT_EQ(engine.PatternFeatures().reducedRings, 300);
  EXPECT_EQ(engine.PatternFeatures().multiRing, (std::array<int, 3>{300, 0, 0}));
}
