/*
 * Matches single patterns against single molecules and checks what the engine records about a
 * pattern. PreparePattern turns the pattern into distinct path texts and feature counts held by
 * the engine, and TestMolecule then tests one molecule against them, so the pattern has to be
 * prepared first. The pair counts are read straight from an engine after Analyse, without a scan.
 */
#include <gtest/gtest.h>

#include "SearchTestSupport.h"

using namespace zx::search;
using namespace zx::search::test;
using zx::kit::MoleculeText;

namespace {

MoleculeText Methylamine(bool charged) {
  std::vector<std::string> symbols = {"C ", "N ", "H ", "H ", "H ", "H ", "H "};
  std::vector<zx::kit::BondRecord> bonds = {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {2, 6, 1}, {2, 7, 1}};
  // The charge shows only as a fourth neighbour of the nitrogen, which changes its key from NN111
  // to NN1110.
  if (charged) {
    symbols.emplace_back("H ");
    bonds.push_back({2, 8, 1});
  }
  return Build(symbols, bonds);
}

// C-O-C-O-...-C with seven ether oxygens.
MoleculeText SevenEthers() {
  std::vector<std::string> symbols;
  std::vector<zx::kit::BondRecord> bonds;
  for (int i = 1; i <= 15; ++i) {
    // Odd atoms are carbon and even ones oxygen, so 15 atoms give seven oxygens and eight carbons,
    // with a carbon at both ends.
    symbols.emplace_back(i % 2 ? "C " : "O ");
    if (i > 1) bonds.push_back({i - 1, i, 1});
  }
  return Build(symbols, bonds);
}

}  // namespace

TEST(MatchStructure, FindsPatternsInSmallMolecules) {
  const MoleculeText kekuleBenzene = RingOf(6, "C ", {2, 1});
  const MoleculeText resonanceBenzene = RingOf(6, "C ", {4});
  const MoleculeText sixRing = RingOf(6, "C ", {1});
  const MoleculeText carbonyl = Build({"C ", "O "}, {{1, 2, 2}});
  const MoleculeText ethanolSkeleton = Build({"C ", "C ", "O "}, {{1, 2, 1}, {2, 3, 1}});
  // X is the generic atom with an empty key, so the pattern's text comes down to the nitrogen's
  // NN111.
  const MoleculeText nitrogenToAny = Build({"N ", "X "}, {{1, 2, 1}});
  const MoleculeText oneCarbon = Build({"C "}, {});
  const MoleculeText nothing = Build({}, {});
  const MoleculeText toluene = Sample("toluene"), naphthalene = Sample("naphthalene");
  // Only the ring, atoms 2 to 7, goes into the set; the methyl carbon stays outside it.
  const MoleculeText resonanceToluene = WithResonance(toluene, Range(2, 7));
  const MoleculeText resonanceNaphthalene = WithResonance(naphthalene, Range(1, 10));

  struct Case {
    const char* name;
    // This is a reference, so the named patterns must outlive the table. The temporary from
    // SevenEthers() also lives as long as the table, but only because the table is
    // brace-initialised as an aggregate; with a constructor in Case the reference would dangle.
    const MoleculeText& pattern;
    MoleculeText molecule;
    bool hit;
  };
  const Case cases[] = {
      {"Kekule benzene in toluene", kekuleBenzene, toluene, true},
      {"Kekule benzene in naphthalene", kekuleBenzene, naphthalene, true},
      {"Kekule benzene in benzene", kekuleBenzene, Sample("benzene"), true},
      {"Kekule benzene in cyclohexane", kekuleBenzene, Sample("cyclohexane"), false},
      {"Kekule benzene in resonance toluene", kekuleBenzene, resonanceToluene, true},
      {"resonance benzene in resonance toluene", resonanceBenzene, resonanceToluene, true},
      {"resonance benzene in resonance benzene", resonanceBenzene,
       WithResonance(Sample("benzene"), Range(1, 6)), true},
      // Resonance rings are matched in their alternating form, where a bridgehead of
      // naphthalene reads as any other ring carbon.
      {"resonance benzene in resonance naphthalene", resonanceBenzene, resonanceNaphthalene, true},
      {"resonance benzene in Kekule toluene", resonanceBenzene, toluene, true},
      {"resonance benzene in Kekule naphthalene", resonanceBenzene, naphthalene, true},
      {"resonance benzene in cyclohexane", resonanceBenzene, Sample("cyclohexane"), false},
      {"six-ring in cyclohexane", sixRing, Sample("cyclohexane"), true},
      {"six-ring in adamantane", sixRing, Sample("adamantane"), true},
      {"six-ring in benzene", sixRing, Sample("benzene"), false},
      {"carbonyl in acetone", carbonyl, Sample("acetone"), true},
      {"carbonyl in acetic acid", carbonyl, Sample("acetic_acid"), true},
      {"carbonyl in ethanol", carbonyl, Sample("ethanol"), false},
      {"C-C-O in ethanol", ethanolSkeleton, Sample("ethanol"), true},
      {"C-C-O in acetone", ethanolSkeleton, Sample("acetone"), false},
      {"N-X in methylamine", nitrogenToAny, Methylamine(false), true},
      // The three-bond "NN111" is no part of the four-bond "NN1110".
      {"N-X in methylammonium", nitrogenToAny, Methylamine(true), false},
      {"one carbon in methane", oneCarbon, Sample("methane"), true},
      {"one carbon in water", oneCarbon, Sample("water"), false},
      {"one carbon in seven ethers", oneCarbon, SevenEthers(), true},
      {"seven ethers in themselves", SevenEthers(), SevenEthers(), true},
      {"seven ethers in glucose", SevenEthers(), Sample("glucose"), false},
      {"empty pattern in methane", nothing, Sample("methane"), true},
      {"empty pattern in a hydrogen atom", nothing, Build({"H "}, {}), false},
      // A single bond of hydrogen to a non-carbon marks both atoms as start atoms.
      {"empty pattern in dihydrogen", nothing, Build({"H ", "H "}, {{1, 2, 1}}), true},
  };
  // One scan serves all the cases, so anything left over from an earlier pattern or molecule could
  // show as a wrong answer in a later one.
  LibraryScan scan(TableLines());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(scan.PreparePattern(c.pattern));
    EXPECT_EQ(scan.TestMolecule(c.molecule), c.hit);
  }
}

TEST(MatchStructure, PatternModeKeepsTheRecordAndDistinctPathTexts) {
  LibraryScan scan(TableLines());
  ASSERT_TRUE(scan.PreparePattern(RingOf(6, "C ", {1})));
  const StructureEngine& engine = scan.Engine();
  // All six atoms have the same key, so each start and direction gives the same text and one is
  // kept: six times CC1111, then $ for the six-ring.
  EXPECT_EQ(engine.PatternPaths(), (std::vector<std::string>{"CC1111CC1111CC1111CC1111CC1111CC1111$"}));
  // Ring sizes are stored from 3 up, so a six-ring is at index 3.
  EXPECT_EQ(engine.PatternFeatures().ringSizes[kCarboRing][6 - 3], 1);
  EXPECT_EQ(engine.PatternFeatures().flags[17], 1);

  ASSERT_TRUE(scan.PreparePattern(Build({"C ", "O "}, {{1, 2, 2}})));
  // The two start atoms give two texts, carbon first and oxygen first. Neither contains the other,
  // so both stay.
  EXPECT_EQ(engine.PatternPaths(), (std::vector<std::string>{"CC2111OO21", "OO21CC2111"}));
  EXPECT_EQ(engine.PatternFeatures().flags[8], 1);
  // Zero here shows that a new pattern does not inherit the ring counts of the one before.
  EXPECT_EQ(engine.PatternFeatures().ringSizes[kCarboRing][6 - 3], 0);
  EXPECT_EQ(engine.PatternElementCounts()[6], 1);
  EXPECT_EQ(engine.PatternElementCounts()[8], 1);
}

TEST(MatchStructure, PairCountsOfEstersAnhydridesAndAlcohols) {
  struct Case {
    const char* name;
    MoleculeText text;
    // Index k holds the count P(k+1): glycol's two O-H carbons give 2 at index 5 (P6), and the
    // bond between them gives 1 at index 6 (P7).
    std::array<int, 15> pairs;
  };
  // In the seven ethers, carbons 3, 5, 7, 9, 11 and 13 each lie between two oxygens, hence 6 for
  // P2 beside 7 for P1.
  const Case cases[] = {
      // P1: one pair of C-O bonds per ether oxygen; P2: per inner carbon.
      {"seven ethers", SevenEthers(), {7, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Acetic acid: the C-O carbon is the carbonyl carbon (P4) and bears the O-H (P6, P10).
      {"acetic acid", Sample("acetic_acid"), {0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      // Acetic anhydride without hydrogens: two esters on one oxygen, two carbonyls.
      {"acetic anhydride",
       Build({"C ", "C ", "O ", "O ", "C ", "C ", "O "},
             {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}, {5, 6, 1}, {5, 7, 2}}),
       {1, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Ethylene glycol: two hydroxyl carbons joined (P7), C-O carbons joined (P3).
      {"glycol", Build({"C ", "C ", "O ", "O ", "H ", "H "}, {{1, 2, 1}, {1, 3, 1}, {2, 4, 1}, {3, 5, 1}, {4, 6, 1}}),
       {0, 0, 1, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      // C=C atoms that are C-O carbons (P8) or bonded to one (P9); C=C next to C=O (P13)
      // and to C=C (P14); carbonyls joined (P15).
      {"vinyl ether", Build({"C ", "C ", "O ", "C "}, {{1, 2, 2}, {2, 3, 1}, {3, 4, 1}}),
       {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"allyl ether", Build({"C ", "C ", "C ", "O "}, {{1, 2, 2}, {2, 3, 1}, {3, 4, 1}}),
       {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
      {"butadiene", Build({"C ", "C ", "C ", "C "}, {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}}),
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {"acrolein", Build({"C ", "C ", "C ", "O "}, {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}}),
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {"glyoxal", Build({"O ", "C ", "C ", "O "}, {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}}),
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  StructureEngine engine(TableLines());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Analyse replaces the engine's pattern record, so the counts must be compared before the next
    // case.
    Analyse(engine, c.text);
    EXPECT_EQ(engine.PatternFeatures().pairs, c.pairs);
  }
}
