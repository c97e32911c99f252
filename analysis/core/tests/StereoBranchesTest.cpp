#include "analysiscore/StereoBranches.h"

#include <gtest/gtest.h>

#include "StereoTestUtil.h"

namespace zx::analysis {
namespace {

using test::Built;
using test::WithBonds;

TEST(StereoBranches, PentaDieneStrings) {
  // 1-2=3=4-5 with hydrogens 6 on 2 and 7 on 4.
  Built m(WithBonds({{"C", -2.5, 1, 0}, {"C", -1.3, 0, 0}, {"C", 0, 0, 0}, {"C", 1.3, 0, 0},
                     {"C", 2.5, 0, 1}, {"H", -1.3, -1, 0}, {"H", 1.3, 0, -1}},
                    {{1, 2, 1}, {2, 3, 2}, {3, 4, 2}, {4, 5, 1}, {2, 6, 1}, {4, 7, 1}}));
  StereoWork work(m.model, m.text);
  ChiralityBranches branches(work);
  EXPECT_EQ(branches.PathString({2, 3, 4, 5}), "0606060606");
  ASSERT_TRUE(branches.Build());
  const AtomBranches& two = branches.Atom(2);
  EXPECT_EQ(two.neighbourCount, 3);
  EXPECT_EQ(two.branchAtoms, (std::vector<int>{3, 1, 6}));
  EXPECT_EQ(two.branchStrings, (std::vector<std::string>{"0606060606", "0600000000",
                                                         "0100000000"}));
  EXPECT_TRUE(two.environment);
  EXPECT_TRUE(two.symmetric);  // four distinct path strings
  EXPECT_EQ(branches.Atom(3).branchAtoms, (std::vector<int>{2, 4}));
  EXPECT_EQ(branches.Atom(3).branchStrings[0], branches.Atom(3).branchStrings[1]);
  // Terminal atoms and hydrogens get no branch data.
  EXPECT_FALSE(branches.Atom(1).environment);
  EXPECT_TRUE(branches.Atom(6).branchAtoms.empty());
  EXPECT_TRUE(branches.AllBranchStringsPaired());
  EXPECT_FALSE(branches.AromaticMarker());
  EXPECT_TRUE(branches.AxialAllowed());
}

TEST(StereoBranches, MarkersAndFlags) {
  // Benzene sample: resonance bonds mark the strings; every string is paired.
  Built benzene(test::Sample("benzene"));
  StereoWork work(benzene.model, benzene.text);
  ChiralityBranches branches(work);
  ASSERT_TRUE(branches.Build());
  EXPECT_EQ(branches.AromaticMarker(),
            benzene.model.Bond(1, 2) == kit::kResonance || benzene.model.Bond(1, 6) == kit::kResonance);
  EXPECT_TRUE(branches.AllBranchStringsPaired());
  // CHCl3: the owners of the distinct strings first (Cl 1, H 5), then the others ascending.
  Built chloroform(test::Sample("chloroform"));
  StereoWork work2(chloroform.model, chloroform.text);
  ChiralityBranches branches2(work2);
  ASSERT_TRUE(branches2.Build());
  EXPECT_EQ(branches2.Atom(2).branchAtoms, (std::vector<int>{1, 5, 3, 4}));
  EXPECT_FALSE(branches2.Atom(2).symmetric);
  EXPECT_TRUE(branches2.AxialAllowed());
}

}  // namespace
}  // namespace zx::analysis
