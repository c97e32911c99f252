/*
 * Checks the texts that matching rests on, from one atom's key up to finding a pattern's text in a
 * longer one. After a molecule is analysed, WalkFromAtom logs an atom entered as a positive number
 * and an atom left as a negative one, ExtractPaths turns the log into root-to-leaf paths, and
 * PathKeyText joins the atom keys and marks a closed ring. The log stays in the engine, so
 * ClearWalk comes before each new walk.
 */
#include <gtest/gtest.h>

#include "SearchTestSupport.h"

using namespace zx::search;
using namespace zx::search::test;
using zx::kit::MoleculeText;

namespace {

// Acetone without hydrogens: methyl 1, carbonyl carbon 2, methyl 3, oxygen 4.
MoleculeText BareAcetone() { return Build({"C ", "C ", "C ", "O "}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 2}}); }

}  // namespace

TEST(AppendAtomKey, FollowsTheElementRules) {
  struct Case {
    const char* name;
    MoleculeText text;
    int atom;
    const char* key;
  };
  // A key starts with the symbol, doubled if it has one letter; for C, N, O and S, digits for the
  // bonds follow. Missing hydrogens on carbon count as single bonds: the bare methyl has one bond,
  // yet reads CC1111 like the full one.
  const Case cases[] = {
      {"acetone carbonyl carbon", Sample("acetone"), 2, "CC2111"},
      {"acetone oxygen", Sample("acetone"), 4, "OO21"},
      {"acetone methyl", Sample("acetone"), 1, "CC1111"},
      {"methyl without hydrogens", BareAcetone(), 1, "CC1111"},
      {"carbonyl without hydrogens", BareAcetone(), 2, "CC2111"},
      {"aromatic CH", WithResonance(Sample("benzene"), Range(1, 6)), 1, "CC4411"},
      {"aromatic CH without hydrogen", RingOf(6, "C ", {4}), 1, "CC4411"},
      {"Kekule CH in a ring", Sample("benzene"), 1, "CC2111"},
      {"ring CH2", Sample("cyclohexane"), 1, "CC1111"},
      // Isobutane's tertiary carbon: three non-ring carbon neighbours and one hydrogen.
      {"tertiary carbon", Build({"C ", "C ", "C ", "C ", "H "}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}}), 1, "CC6661"},
      {"quaternary nitrogen", Sample("ammonium_ion"), 1, "NN1110"},
      {"nitrogen of three bonds", Sample("ammonia"), 1, "NN111"},
      {"trimethylamine nitrogen", Build({"N ", "C ", "C ", "C "}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}), 1, "NN666"},
      {"nitrile nitrogen", Sample("acetonitrile"), 3, "NN311"},
      {"triple bond to oxygen ignored", Build({"C ", "O "}, {{1, 2, 3}}), 2, "OO11"},
      {"water oxygen", Sample("water"), 1, "OO11"},
      {"hydrogen", Sample("water"), 2, "HH"},
      {"two-letter symbol", Sample("chloroform"), 1, "Cl"},
      {"sulfur of DMSO", Sample("dimethyl_sulfoxide"), 2, "SS211111"},
      {"generic atom", Build({"X ", "C "}, {{1, 2, 1}}), 1, ""},
  };
  StructureEngine engine(TableLines());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Analyse(engine, c.text);
    // The leading mark shows that the key is appended and earlier text is kept.
    std::string key = "_";
    engine.AppendAtomKey(c.atom, key);
    EXPECT_EQ(key, std::string("_") + c.key);
  }
}

TEST(PathKeyText, MarksRingClosuresByPosition) {
  // Indexed by ring size minus 3: sizes 3 to 5 share #, 6 has $, and 7 and 8 share &.
  const char* marks[] = {"#", "#", "#", "$", "&", "&"};
  StructureEngine engine(TableLines());
  for (int size = 3; size <= 8; ++size) {
    SCOPED_TRACE(size);
    Analyse(engine, RingOf(size, "C ", {1}));
    std::vector<int> path;
    std::string want;
    for (int i = 1; i <= size; ++i) {
      path.push_back(i);
      want += "CC1111";
    }
    EXPECT_EQ(engine.PathKeyText(path), want + marks[size - 3]);
  }
}

TEST(Walk, ExtractsRootToLeafPathsInDepthFirstOrder) {
  // 1 - 2 - 3, 2 - 4, 1 - 5
  StructureEngine engine(TableLines());
  Analyse(engine, Build({"C ", "C ", "C ", "C ", "C "}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {1, 5, 1}}));
  engine.ClearWalk();
  engine.WalkFromAtom(1);
  EXPECT_EQ(engine.StepLog(), (std::vector<int>{1, 2, 3, -3, 4, -4, -2, 5, -5, -1}));
  EXPECT_EQ(engine.ExtractPaths(), (std::vector<std::vector<int>>{{1, 2, 3}, {1, 2, 4}, {1, 5}}));
  engine.ClearWalk();
  // Seen from atom 3, the neighbours of 2 are taken in rising order, 1 before 4, so 3-2-1-5 comes
  // first.
  engine.WalkFromAtom(3);
  EXPECT_EQ(engine.ExtractPaths(), (std::vector<std::vector<int>>{{3, 2, 1, 5}, {3, 2, 4}}));
}

// The log read as passes: each pass takes the positive entries up to the first leaf as a path
// and removes the leaf with the run of atoms that close after it, until only the start atom
// is left.
std::vector<std::vector<int>> PathsByPasses(std::vector<int> log) {
  // For 1 2 3 -3 4 -4 -2 5 -5 -1, the first pass yields 1-2-3 and drops 3 -3, the second yields
  // 1-2-4 and drops 2 4 -4 -2, the third yields 1-5 and drops 5 -5. The remaining 1 -1 gives a
  // path of one atom, which ends the loop.
  std::vector<std::vector<int>> paths;
  for (;;) {
    std::vector<int> path;
    std::size_t w = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i] > 0) {
        log[w++] = log[i];
        path.push_back(log[i]);
        continue;
      }
      if (i == 0 || log[i - 1] != -log[i]) continue;
      // Counts the leaf and the parents that close right after it. The bound leaves out the log's
      // last entry, the start atom's own exit, so the start atom survives the pass.
      std::size_t j = 0;
      while (i + j + 1 < log.size() && log[i + j] < 0) ++j;
      w -= j;
      log.erase(log.begin() + static_cast<std::ptrdiff_t>(w),
                log.begin() + static_cast<std::ptrdiff_t>(w + 2 * j));
      break;
    }
    if (path.size() <= 1) return paths;
    paths.push_back(path);
  }
}

TEST(Walk, PathsAreThoseOfTheLogReadInPasses) {
  StructureEngine engine(TableLines());
  for (const char* name : {"cubane", "ibuprofen", "adamantane"}) {
    Analyse(engine, Sample(name));
    for (int limit : {250, 1000}) {
      engine.SetStepLimit(limit);
      for (int start = 1; start <= 4; ++start) {
        SCOPED_TRACE(std::string(name) + " from " + std::to_string(start));
        engine.ClearWalk();
        engine.WalkFromAtom(start);
        EXPECT_EQ(engine.ExtractPaths(), PathsByPasses(engine.StepLog()));
      }
    }
  }
}

TEST(Walk, StopsRecordingAtTheStepLimitAndStaysBalanced) {
  // The complete graph of seven atoms has 1957 simple paths from each atom.
  std::vector<zx::kit::BondRecord> bonds;
  for (int a = 1; a <= 7; ++a)
    for (int b = a + 1; b <= 7; ++b) bonds.push_back({a, b, 1});
  StructureEngine engine(TableLines());
  Analyse(engine, Build(std::vector<std::string>(7, "C "), bonds));
  for (int level = 0; level <= 2; ++level) {
    SCOPED_TRACE(level);
    int turns = 0;
    engine.SetTurnHandler([&] { ++turns; });
    engine.SetStepLimit(StructureEngine::StepLimitOfLevel(level));
    engine.ClearWalk();
    engine.WalkFromAtom(1);
    const auto& log = engine.StepLog();
    int entered = 0, sum = 0;
    for (int e : log) {
      entered += e > 0;
      sum += e;
    }
    // Atoms entered are left again even after the cut, so the positive and negative entries cancel
    // out.
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(entered * 2, static_cast<int>(log.size()));
    // The limit may be passed by one: at 250, between 126 and 251 entered atoms are accepted.
    EXPECT_LE(entered, engine.StepLimit() + 1);
    EXPECT_GT(entered, engine.StepLimit() / 2);
    EXPECT_GE(turns, entered);
    for (const auto& p : engine.ExtractPaths()) EXPECT_EQ(p.front(), 1);
  }
}

TEST(DropRepeatedPaths, DropsPathsContainedInEarlierOnes) {
  // Order matters: 1-2 goes because 1-2-3 stands before it. The first 1-3 stays, since "1_3_" is
  // not part of "1_2_3_", and its repeat goes.
  std::vector<std::vector<int>> paths = {{1, 2, 3}, {1, 2}, {1, 3}, {1, 3}, {1, 12, 3}, {2, 3}};
  StructureEngine::DropRepeatedPaths(paths);
  // "2_3_" is part of "1_2_3_": the test is on the number texts.
  EXPECT_EQ(paths, (std::vector<std::vector<int>>{{1, 2, 3}, {1, 3}, {1, 12, 3}}));
}

TEST(DropRepeatedPatternPaths, KeepsTextsNotContainedInEarlierOnes) {
  // The first NN111 stays although NN1110 contains it, because only earlier texts count.
  // OO21CC1111 has the keys of the first text in reverse order and so is no part of it.
  std::vector<std::string> texts = {"CC1111OO21", "OO21", "CC1111OO21", "OO21CC1111", "NN111",
                                    "NN1110", "NN111"};
  StructureEngine::DropRepeatedPatternPaths(texts);
  EXPECT_EQ(texts, (std::vector<std::string>{"CC1111OO21", "OO21CC1111", "NN111", "NN1110"}));
}

TEST(KeyTextOccurs, MatchesWhereNoDigitOfTheSameKeyFollows) {
  struct Case {
    const char* keyText;
    const char* pattern;
    bool occurs;
  };
  // A digit right after the match means the key goes on, so that place fails, but the search
  // continues: in NN1110HH_NN111_ the second place succeeds. A pattern without a ring mark may
  // match inside a ring; one with a mark needs that mark in the text.
  const Case cases[] = {
      {"CC1111NN1110HH_", "NN111", false},
      {"CC1111NN111HH_", "NN111", true},
      {"NN1110HH_NN111_", "NN111", true},
      {"CC1111NN1110HH_", "CC1111NN111", false},
      {"CC1111NN1110HH_", "CC1111NN1110", true},
      {"CC1111CC1111#_", "CC1111CC1111", true},
      {"HHCC1111_", "HHCC11", false},
      {"CC1111_", "CC1111#", false},
      {"ClCC1111_", "Cl", true},
      {"CC1111_", "", true},
      {"CC1111", "CC1111", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyText) + " / " + c.pattern);
    EXPECT_EQ(KeyTextOccurs(c.keyText, c.pattern), c.occurs);
  }
}
