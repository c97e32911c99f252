/*
 * Checks GenerateFragments, and FindRings and EnumerateCuts on their own, with molecules whose
 * pieces can be counted by hand. The number passed after the switches is one more than the bonds
 * cut at once, so 2 means single cuts. A row's members text has one character per atom, so
 * expected strings depend on the order in which a molecule's atoms are listed. Unless it is empty,
 * a result holds the single and the doubled set of pieces, each repeated for every adduct.
 */
#include "massfrag/Fragments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "TestMolecules.h"

namespace zx::massfrag {
namespace {

using test::Atom;
using test::Bond;

// The trailing blank belongs to the name, since the expected labels, such as " 1frg +1H ", end
// with it.
const std::vector<Adduct> kThreeAdducts{{"+1H ", 1.007276}, {"-1H ", -1.007276}, {"+Na ", 22.989218}};

// Atoms 3 to 5 are the hydrogens of carbon 1 and atoms 6 to 8 those of carbon 2. The carbon bond
// comes first; the expected flags and member strings rely on this order.
kit::MoleculeText Ethane() {
  return test::Molecule({{"C", 0, 0, 0}, {"C", 1.54, 0, 0},
                         {"H", -0.4, 1, 0}, {"H", -0.4, -0.5, 0.9}, {"H", -0.4, -0.5, -0.9},
                         {"H", 1.94, 1, 0}, {"H", 1.94, -0.5, 0.9}, {"H", 1.94, -0.5, -0.9}},
                        {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {2, 6, 1}, {2, 7, 1}, {2, 8, 1}});
}

// Biphenyl whose link is written with `linkCode`.
kit::MoleculeText Biphenyl(int linkCode) {
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  test::AddRing(atoms, bonds, 6, 0, {1, 2}, false);
  test::AddRing(atoms, bonds, 6, 4.3, {1, 2}, false);
  bonds.push_back({1, 10, linkCode});  // ring 1 at angle 0, ring 2 at angle 180 degrees
  for (int i = 1; i <= 12; ++i) {
    // The two linked carbons carry no hydrogen, which leaves ten hydrogens and two C6H5 halves.
    if (i == 1 || i == 10) continue;
    const Atom& c = atoms[static_cast<std::size_t>(i - 1)];
    const double cx = i <= 6 ? 0 : 4.3;
    // Moves outwards from the ring's centre to 1.75 times the carbon's distance. Adding to the
    // vector may move its storage, so c must not be used after this line.
    atoms.push_back({"H", cx + (c.x - cx) * 1.75, c.y * 1.75, 0});
    bonds.push_back({i, static_cast<int>(atoms.size()), 1});
  }
  return test::Molecule(atoms, bonds);
}

int Count(const FragmentTable& t, const std::string& label) {
  return static_cast<int>(std::count_if(t.rows.begin(), t.rows.end(),
                                        [&](const FragmentRow& r) { return r.label == label; }));
}

TEST(Fragments, EthaneCutsOnlyItsCarbonBond) {
  const FragmentTable t =
      GenerateFragments(Ethane(), test::Isotopes(), {}, 2, kThreeAdducts);
  EXPECT_TRUE(t.completed);
  EXPECT_TRUE(t.messages.empty());
  // Entry 0 stands for no bond and is skipped. Only the first of the seven bonds, the one between
  // the carbons, may be cut.
  EXPECT_EQ(std::vector<std::uint8_t>(t.cleavableBond.begin() + 1, t.cleavableBond.end()),
            (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0}));
  // Two CH3 of equal mass, the molecule and the empty fragment; doubled; three adducts each.
  EXPECT_EQ(t.uniqueRows, 4);
  // 4 unique rows, single and doubled, make 8; without an adduct and with each of three makes 8 *
  // 4 = 32.
  ASSERT_EQ(t.rows.size(), 32u);
  // The two methyls and the empty fragment; the whole molecule is counted under its own label.
  EXPECT_EQ(Count(t, " 1frg"), 3);
  EXPECT_EQ(Count(t, " 1M"), 1);
  EXPECT_EQ(Count(t, " 2frg"), 3);
  EXPECT_EQ(Count(t, " 2M"), 1);
  EXPECT_EQ(Count(t, " 1frg +1H "), 3);
  EXPECT_EQ(Count(t, " 2M +Na "), 1);
  const double ch3 = test::kC + 3 * test::kH;
  std::set<std::string> methyls;
  for (const FragmentRow& r : t.rows)
    if (r.label == " 1frg" && r.mass > 0) {
      EXPECT_NEAR(r.mass, ch3, 1e-6);
      methyls.insert(r.members);
    }
  // Carbon 1 with atoms 3 to 5, and carbon 2 with atoms 6 to 8. Using a set leaves the order of
  // the two equal masses open.
  EXPECT_EQ(methyls, (std::set<std::string>{"10111000", "01000111"}));
  EXPECT_NEAR(t.molecularWeight, 2 * ch3, 1e-6);
  // MatchPeaks can search by halving only while the rows ascend in mass; otherwise it scans them
  // all.
  for (std::size_t i = 1; i < t.rows.size(); ++i) EXPECT_LE(t.rows[i - 1].mass, t.rows[i].mass);
}

TEST(Fragments, TheEmptyFragmentIsARowOfItsOwn) {
  const FragmentTable t = GenerateFragments(Ethane(), test::Isotopes(), {}, 2, kThreeAdducts);
  std::map<std::string, double> zeroMembers;
  for (const FragmentRow& r : t.rows)
    if (r.members == std::string(8, '0')) zeroMembers[r.label] = r.mass;
  // With no atoms the mass is the adduct's offset alone, and it is not doubled in the " 2frg"
  // rows.
  EXPECT_EQ(zeroMembers, (std::map<std::string, double>{{" 1frg", 0.0},
                                                         {" 2frg", 0.0},
                                                         {" 1frg +1H ", 1.007276},
                                                         {" 1frg -1H ", -1.007276},
                                                         {" 1frg +Na ", 22.989218},
                                                         {" 2frg +1H ", 1.007276},
                                                         {" 2frg -1H ", -1.007276},
                                                         {" 2frg +Na ", 22.989218}}));
  EXPECT_NEAR(t.rows.front().mass, -1.007276, 1e-12);  // the lightest rows come first
}

TEST(Fragments, CleavageRulesAndTheirMessages) {
  std::vector<Atom> benzeneAtoms;
  std::vector<Bond> benzeneBonds;
  test::AddRing(benzeneAtoms, benzeneBonds, 6, 0, {4});
  const kit::MoleculeText benzene = test::Molecule(benzeneAtoms, benzeneBonds);
  // In the case names a switch is "up" when false, the default, and "down" when true.
  const CleavageSwitches allDown{true, true, true, true, true, true, true};

  struct Case {
    const char* name;
    kit::MoleculeText text;
    CleavageSwitches switches;
    int spin;
    std::vector<std::string> messages;
    bool completed;
    int uniqueRows;
    int spinAfter;
  };
  const Case cases[] = {
      {"benzene, every switch up", benzene, {}, 2, {kNoBondForSpliter}, true, 0, 2},
      // With rings opened and hydrogens cut: a hydrogen or the rest; a ring bond alone
      // separates nothing.
      {"benzene, every switch down", benzene, allDown, 2, {}, true, 12 + 2, 2},
      // The link between two protected rings is cut whatever its code.
      {"biphenyl, double link, double bonds up", Biphenyl(2), {}, 2, {}, true, 2 + 2, 2},
      {"biphenyl, link not to be split", Biphenyl(kNoSplitBond), {}, 2, {kNoBondForSpliter}, true,
       0, 2},
      // Propane: two cleavable bonds, so at most two cuts.
      {"spin edit lowered", test::Alkane(3), {}, 5, {}, true, 5 + 2, 3},
      // 34 C-H and 15 C-C bonds; dropping the 13 CH2-CH2 bonds leaves 36.
      {"hexadecane with hydrogens", test::Alkane(16), {false, false, true}, 2,
       {kSpliterOverflow}, false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FragmentTable t = GenerateFragments(c.text, test::Isotopes(), c.switches, c.spin, {});
    EXPECT_EQ(t.messages, c.messages);
    // Having nothing to cut still counts as completed, while too many cleavable bonds does not;
    // both leave the table without rows.
    EXPECT_EQ(t.completed, c.completed);
    EXPECT_EQ(t.uniqueRows, c.uniqueRows);
    EXPECT_EQ(t.spinEdit1, c.spinAfter);
    if (c.uniqueRows == 0) EXPECT_TRUE(t.rows.empty());
    else EXPECT_EQ(t.rows.size(), static_cast<std::size_t>(2 * c.uniqueRows));
  }
}

TEST(Fragments, BiphenylSplitsIntoItsTwoPhenyls) {
  const FragmentTable t = GenerateFragments(Biphenyl(1), test::Isotopes(), {}, 2, {});
  const double phenyl = 6 * test::kC + 5 * test::kH;
  int phenyls = 0;
  for (const FragmentRow& r : t.rows)
    if (r.label == " 1frg" && r.mass > 0) {
      EXPECT_NEAR(r.mass, phenyl, 1e-6);
      ++phenyls;
    }
  // Both halves have the same mass yet stay separate rows, because they consist of different
  // atoms.
  EXPECT_EQ(phenyls, 2);
}

TEST(Fragments, RepeatedPiecesKeepTheFirstMade) {
  // Propane, two cuts: {1} from bond 1 alone comes first, again with both bonds cut.
  const FragmentTable t = GenerateFragments(test::Alkane(3), test::Isotopes(), {}, 3, {});
  std::vector<std::string> pieces;
  // The carbons are atoms 1 to 3, so three characters are enough to tell the pieces apart.
  for (const FragmentRow& r : t.rows)
    if (r.label == " 1frg" && r.mass > 0) pieces.push_back(r.members.substr(0, 3));
  std::sort(pieces.begin(), pieces.end());
  // Single cuts give 100, 011, 110 and 001; both cuts together give 100, 010 and 001. Without the
  // repeats five pieces are left.
  EXPECT_EQ(pieces, (std::vector<std::string>{"001", "010", "011", "100", "110"}));
}

TEST(Fragments, LongChainEnumeratesEveryCutOfUpToFourBonds) {
  const kit::MoleculeText chain = test::Alkane(31);
  long long combinations = 0;
  const FragmentTable t = GenerateFragments(
      chain, test::Isotopes(), {}, 5, {},
      [&](FragmentStage stage, long long, long long total) {
        // The total reported for the combining stage is the only view the test has of how many cut
        // patterns were tried.
        if (stage == FragmentStage::Combine) combinations = total;
      });
  // The 30 carbon bonds give 30 + 435 + 4060 + 27405 patterns of one to four cuts.
  EXPECT_EQ(combinations, 31930);
  EXPECT_TRUE(t.messages.empty());
  // Every sub-chain but the whole: 31 x 32 / 2 - 1, with the molecule and the empty row.
  EXPECT_EQ(t.uniqueRows, 495 + 2);
  ASSERT_EQ(t.rows.size(), 2u * 497u);
  std::map<int, int> byLength;
  for (const FragmentRow& r : t.rows) {
    if (r.label != " 1frg" || r.mass == 0) continue;
    const std::string carbons = r.members.substr(0, 31);
    const auto first = carbons.find('1'), last = carbons.rfind('1');
    const int length = static_cast<int>(last - first + 1);
    // As many carbons as the span from first to last means there is no gap: cutting a chain must
    // never yield two loose parts as one piece.
    ASSERT_EQ(std::count(carbons.begin(), carbons.end(), '1'), length) << "not contiguous";
    const bool end = first == 0 || last == 30;
    // Two hydrogens per carbon and one more at a chain end: a single carbon from the middle is
    // CH2, from the end CH3.
    const int hydrogens = 2 * length + (end ? 1 : 0) + (first == 0 && last == 30 ? 1 : 0);
    EXPECT_NEAR(r.mass, length * test::kC + hydrogens * test::kH, 1e-6);
    ++byLength[length];
  }
  EXPECT_EQ(byLength[1], 31);
  // A chain of 31 has 32 - L pieces of length L, so there are 31 single carbons and two pieces of
  // 30, each lacking one end.
  EXPECT_EQ(byLength[30], 2);
  for (std::size_t i = 1; i < t.rows.size(); ++i) ASSERT_LE(t.rows[i - 1].mass, t.rows[i].mass);
}

TEST(Fragments, EnumerationVisitsCountersInOrderWithFewBits) {
  const CutCombinations c = EnumerateCuts(4, 2);
  // Each number is a bit pattern with one bit per bond. 7, 11, 13, 14 and 15 are absent because
  // they would cut more than two bonds.
  EXPECT_EQ(c.rows, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 8, 9, 10, 12}));
  EXPECT_FALSE(c.overflow);
  // 30 bonds, up to 4 cuts: the sum of the binomials.
  EXPECT_EQ(EnumerateCuts(30, 4).rows.size(), 31930u);
  // 212 000 rows are the most.
  const CutCombinations big = EnumerateCuts(25, 6);
  EXPECT_TRUE(big.overflow);
  EXPECT_EQ(big.rows.size(), static_cast<std::size_t>(kMaxCombinations));
  std::vector<std::uint32_t> plain;
  for (std::uint32_t v = 1; v < (1u << 25) && plain.size() < kMaxCombinations; ++v)
    if (std::popcount(v) <= 6) plain.push_back(v);
  // Compared with a plain count upwards, so the rows kept at the limit must be the first ones, in
  // order and without gaps.
  EXPECT_EQ(big.rows, plain);
}

TEST(Fragments, CombinationOverflowKeepsTheFirstCombinations) {
  // 30 bonds with up to 6 cuts: 174 436 + 593 775 combinations, more than 212 000.
  const FragmentTable t = GenerateFragments(test::Alkane(31), test::Isotopes(), {}, 7, {});
  EXPECT_EQ(t.messages, std::vector<std::string>{kCombinationOverflow});
  // Unlike the overflow of cleavable bonds in the hexadecane case, this one is only a warning: the
  // run finishes with the patterns it has.
  EXPECT_TRUE(t.completed);
  EXPECT_FALSE(t.rows.empty());
}

TEST(Fragments, RingsProtectTheirAtomsUnlessOpened) {
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  test::AddRing(atoms, bonds, 5, 0, {1}, false);   // atoms 1-5
  test::AddRing(atoms, bonds, 6, 4.0, {1}, false);  // atoms 6-11
  bonds.push_back({1, 9, 1});                        // a link from ring to ring
  const kit::MoleculeText text = test::Molecule(atoms, bonds);
  const FragmentMolecule m = ReadFragmentMolecule(text, test::Isotopes());

  const RingMarks closed = FindRings(m, {});
  std::set<std::size_t> sizes;
  // Only the sizes are compared, so it does not matter how often or in what order a ring is
  // stored.
  for (const auto& r : closed.rings) sizes.insert(r.size());
  EXPECT_EQ(sizes, (std::set<std::size_t>{5, 6}));
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(closed.ringBond[static_cast<std::size_t>(k)], 1) << k;
  // Bonds 1 to 5 and 6 to 11 close the rings; bond 12 is the link and lies in neither, though both
  // its ends are protected ring atoms.
  EXPECT_EQ(closed.ringBond[12], 0);
  for (int a = 1; a <= 11; ++a) EXPECT_EQ(closed.protectedRingAtom[static_cast<std::size_t>(a)], 1);

  CleavageSwitches openFive;
  openFive.ring5 = true;
  const RingMarks five = FindRings(m, openFive);
  for (int a = 1; a <= 5; ++a) EXPECT_EQ(five.protectedRingAtom[static_cast<std::size_t>(a)], 0);
  // Opening one ring size must leave the protection of the other ring untouched.
  for (int a = 6; a <= 11; ++a) EXPECT_EQ(five.protectedRingAtom[static_cast<std::size_t>(a)], 1);

  // Only the link can be cut while both rings are closed; with the five-ring opened its
  // bonds are cut too.
  const FragmentTable t = GenerateFragments(text, test::Isotopes(), {}, 2, {});
  EXPECT_EQ(std::count(t.cleavableBond.begin(), t.cleavableBond.end(), 1), 1);
  const FragmentTable o = GenerateFragments(text, test::Isotopes(), openFive, 2, {});
  // The link and the five bonds of the opened ring; the bonds of the six-ring stay closed.
  EXPECT_EQ(std::count(o.cleavableBond.begin(), o.cleavableBond.end(), 1), 6);
}

TEST(Fragments, RingStoreStopsAtItsSize) {
  // Every triple of 25 mutually bonded atoms closes a three-ring, three times over.
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;
  // The growing third coordinate gives each atom a place of its own.
  for (int i = 0; i < 25; ++i) atoms.push_back({"C", std::cos(i * 0.7) * 3, std::sin(i * 0.7) * 3, i * 0.1});
  for (int a = 1; a <= 25; ++a)
    for (int b = a + 1; b <= 25; ++b) bonds.push_back({a, b, 1});
  const kit::MoleculeText text = test::Molecule(atoms, bonds);
  const RingMarks marks = FindRings(ReadFragmentMolecule(text, test::Isotopes()), {});
  // 25 atoms make 2300 triples, which found three times each come to 6900 rings. The store has to
  // stop exactly at its limit instead of growing.
  EXPECT_EQ(marks.rings.size(), static_cast<std::size_t>(kMaxRings));
}

TEST(Fragments, TextThatCannotBeReadGivesItsMessage) {
  kit::MoleculeText text = Ethane();
  // The index passes over the four lines ahead of the atoms and the eight atom lines to reach the
  // bonds.
  text.SetLine(4 + 8, "  1 99  1  0  0  0  0");  // a bond to an atom that does not exist
  const FragmentTable t = GenerateFragments(text, test::Isotopes(), {}, 2, {});
  // A text that cannot be read must not throw: it comes back as one message that names the line,
  // with no rows.
  ASSERT_EQ(t.messages.size(), 1u);
  EXPECT_NE(t.messages[0].find("Line"), std::string::npos) << t.messages[0];
  EXPECT_FALSE(t.completed);
  EXPECT_TRUE(t.rows.empty());
}

}  // namespace
}  // namespace zx::massfrag
