/*
 * Runs whole searches over folders of molfiles and checks the hits, messages and counts. A test
 * that listens to callbacks sets them before Search; the scan then checks the pattern, goes
 * through the molfiles in name order and reports as it goes, with the totals in ScanResult. Some
 * tests search the shared sample library, the others build small folders of their own with Folder
 * and Put.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SearchTestSupport.h"

using namespace zx::search;
using namespace zx::search::test;
using zx::kit::MoleculeText;

namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own.
std::string Folder(const std::string& name) {
  // The folder is emptied first because files left from an earlier run would be scanned too and
  // change the hits and the count of files read. Two tests using one name would delete each
  // other's files.
  const fs::path p = fs::path(ZX_TEST_TMP) / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

// ASSERT_TRUE returns only from this helper, which must therefore return void; the calling test is
// marked failed but runs on.
void Put(const std::string& folder, const std::string& name, const std::string& text) {
  ASSERT_TRUE(zx::kit::WriteWholeFile(folder + "/" + name, text));
}

MoleculeText Chain(int atoms) {
  std::vector<zx::kit::BondRecord> bonds;
  for (int i = 2; i <= atoms; ++i) bonds.push_back({i - 1, i, 1});
  return Build(std::vector<std::string>(static_cast<std::size_t>(atoms), "C "), bonds);
}

struct Messages {
  std::vector<std::pair<std::string, std::string>> seen;
  // The callback holds a pointer to this object, so the object must stay alive and in place as
  // long as a scan can call it. A copy would not receive the messages.
  ScanCallbacks Callbacks() {
    ScanCallbacks c;
    c.message = [this](std::string_view file, std::string_view m) { seen.emplace_back(file, m); };
    return c;
  }
};

}  // namespace

TEST(LibraryScan, FindsTheSixRingsOfTheStarterLibrary) {
  LibraryScan scan = LibraryScan::WithTableFile(SourcePath("install/PeriodicTable.txt"));
  Messages messages;
  std::vector<std::string> reported;
  ScanCallbacks callbacks = messages.Callbacks();
  callbacks.hit = [&](std::string_view name) { reported.emplace_back(name); };
  scan.SetCallbacks(callbacks);
  // Cubane is a hit although its faces are four-rings, because six of its carbons also close into
  // a ring of single bonds.
  const ScanResult r = scan.Search(RingOf(6, "C ", {1}), LibraryFolder());
  EXPECT_TRUE(r.patternAccepted);
  EXPECT_EQ(r.filesRead, 51);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(messages.seen.empty());
  const std::vector<std::string> want = {"adamantane.mol", "cubane.mol", "cyclohexane.mol"};
  EXPECT_EQ(r.hits, want);
  EXPECT_EQ(reported, want);

  // The bond types are part of the match: with alternating bonds cyclohexane drops out and benzene
  // comes in, and the two searches share no hit.
  const ScanResult kekule = scan.Search(RingOf(6, "C ", {2, 1}), LibraryFolder());
  EXPECT_EQ(kekule.hits,
            (std::vector<std::string>{"anthracene.mol", "aspirin.mol", "benzene.mol", "biphenyl.mol",
                                      "ibuprofen.mol", "lidocaine.mol", "naphthalene.mol", "paracetamol.mol",
                                      "phenol.mol", "toluene.mol"}));
}

// The library writes its aromatic rings with alternating bonds; the sketch's aromatic templates
// draw resonance bonds. Either way a ring finds the same molecules, also in a library whose
// molecules are written with resonance bonds.
TEST(LibraryScan, AromaticRingsAreFoundHoweverTheirBondsAreWritten) {
  LibraryScan scan = LibraryScan::WithTableFile(SourcePath("install/PeriodicTable.txt"));
  const std::vector<std::string> sixRings = {
      "anthracene.mol", "aspirin.mol",    "benzene.mol", "biphenyl.mol", "ibuprofen.mol",
      "lidocaine.mol",  "naphthalene.mol", "paracetamol.mol", "phenol.mol", "toluene.mol"};
  // Furan's five-ring: the oxygen keeps its single bonds.
  const MoleculeText resonanceFuran =
      Build({"O ", "C ", "C ", "C ", "C "}, {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 1, 4}});
  const MoleculeText resonancePyridine = Build(
      {"N ", "C ", "C ", "C ", "C ", "C "},
      {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}});
  const struct {
    const char* what;
    MoleculeText pattern;
    std::vector<std::string> hits;
  } cases[] = {
      {"six-ring template", RingOf(6, "C ", {4}), sixRings},
      {"alternating six-ring", RingOf(6, "C ", {2, 1}), sixRings},
      {"furan", resonanceFuran, {"furan.mol"}},
      {"pyridine", resonancePyridine, {"pyridine.mol"}},
      // No alternating form: cyclopentadiene's CH2 is no resonance atom.
      {"five-ring template", RingOf(5, "C ", {4}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(scan.Search(c.pattern, LibraryFolder()).hits, c.hits);
  }

  const std::string folder = Folder("resonance_library");
  // Only the ring atoms get resonance bonds, 1 to 10 in naphthalene and 1 to 6 in pyridine.
  // Cyclohexane goes in unchanged, as the molecule neither search may return.
  Put(folder, "naphthalene.mol", WithResonance(Sample("naphthalene"), Range(1, 10)).ToText());
  Put(folder, "pyridine.mol", WithResonance(Sample("pyridine"), Range(1, 6)).ToText());
  Put(folder, "cyclohexane.mol", Sample("cyclohexane").ToText());
  EXPECT_EQ(scan.Search(RingOf(6, "C ", {2, 1}), folder).hits,
            (std::vector<std::string>{"naphthalene.mol"}));
  EXPECT_EQ(scan.Search(resonancePyridine, folder).hits, (std::vector<std::string>{"pyridine.mol"}));
}

TEST(LibraryScan, RefusesPatternsAboveTwentyAtoms) {
  const std::string folder = Folder("large");
  Put(folder, "chain.mol", Chain(25).ToText());
  LibraryScan scan(TableLines());
  Messages messages;
  scan.SetCallbacks(messages.Callbacks());
  // Twenty atoms is the largest accepted pattern. The 25-atom chain in the folder shows that the
  // limit binds patterns, not the molecules searched.
  EXPECT_EQ(scan.Search(Chain(20), folder).hits, (std::vector<std::string>{"chain.mol"}));
  EXPECT_TRUE(messages.seen.empty());
  const ScanResult r = scan.Search(Chain(21), folder);
  EXPECT_FALSE(r.patternAccepted);
  EXPECT_TRUE(r.hits.empty());
  EXPECT_EQ(messages.seen, (std::vector<std::pair<std::string, std::string>>{{"", kPatternTooLarge}}));
}

TEST(LibraryScan, ReadsMolFilesInNameOrderAndSkipsSmallerMolecules) {
  const std::string folder = Folder("order");
  Put(folder, "b.mol", Sample("ethanol").ToText());
  Put(folder, "A.MOL", Sample("acetone").ToText());
  Put(folder, "c.mol", Sample("methane").ToText());   // fewer atoms and bonds than the pattern
  Put(folder, "d.txt", Sample("ethanol").ToText());   // not a molfile
  Put(folder, "e.mol", Sample("ethane").ToText());    // no C-O bond
  Put(folder, "f.mol", Sample("acetic_acid").ToText());
  fs::create_directories(folder + "/g.mol");
  LibraryScan scan(TableLines());
  // Acetone and acetic acid have C-C-O chains too, but their middle carbon carries a double bond
  // and gets another key, so only ethanol is hit.
  const ScanResult r = scan.Search(Build({"C ", "C ", "O "}, {{1, 2, 1}, {2, 3, 1}}), folder);
  EXPECT_EQ(r.hits, (std::vector<std::string>{"b.mol"}));
  // Methane is counted although it is too small to match; d.txt and the folder g.mol are not,
  // which leaves A.MOL, b, c, e and f.
  EXPECT_EQ(r.filesRead, 5);
  EXPECT_EQ(LibraryScan::MolFilesOf(folder),
            (std::vector<std::string>{"A.MOL", "b.mol", "c.mol", "e.mol", "f.mol"}));
}

TEST(LibraryScan, ReportsAnUnknownSymbolOncePerMoleculeAndGoesOn) {
  const std::string folder = Folder("symbols");
  // The double bond from carbon 2 to oxygen 4 still matches, so the two unknown atoms cost one
  // message but do not take the molecule out of the search.
  Put(folder, "a.mol", Build({"Qq", "C ", "Qq", "O "}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 2}}).ToText());
  Put(folder, "b.mol", Sample("acetone").ToText());
  Put(folder, "c.mol", Build({"C ", "Zz", "O "}, {{1, 2, 1}, {1, 3, 2}}).ToText());
  LibraryScan scan(TableLines());
  Messages messages;
  scan.SetCallbacks(messages.Callbacks());
  const ScanResult r = scan.Search(Build({"C ", "O "}, {{1, 2, 2}}), folder);
  EXPECT_EQ(r.hits, (std::vector<std::string>{"a.mol", "b.mol", "c.mol"}));
  EXPECT_EQ(messages.seen, (std::vector<std::pair<std::string, std::string>>{
                               {"a.mol", kIncorrectSymbol}, {"c.mol", kIncorrectSymbol}}));
}

TEST(LibraryScan, EndsAtAFileThatIsNoMoleculeAndKeepsTheHitsSoFar) {
  const std::string folder = Folder("damaged");
  Put(folder, "a.mol", Sample("acetone").ToText());
  MoleculeText bad = Sample("acetone");
  // Three header lines and the counts line come before the atoms, and acetone's ten atoms fill
  // indexes 4 to 13, so index 14 is the first bond.
  bad.lines()[4 + 10] = "  1 99  1  0";  // a bond to atom 99
  Put(folder, "b.mol", bad.ToText());
  Put(folder, "c.mol", Sample("acetone").ToText());
  LibraryScan scan(TableLines());
  Messages messages;
  scan.SetCallbacks(messages.Callbacks());
  const ScanResult r = scan.Search(Build({"C ", "O "}, {{1, 2, 2}}), folder);
  // c.mol holds the same molecule as a.mol and would be a hit, so its absence shows that the scan
  // ended at b.mol.
  EXPECT_EQ(r.hits, (std::vector<std::string>{"a.mol"}));
  EXPECT_NE(r.error.find("b.mol: "), std::string::npos);
  ASSERT_EQ(messages.seen.size(), 1u);
  EXPECT_EQ(messages.seen[0].first, "b.mol");
}

TEST(LibraryScan, AStopRequestEndsTheMatchingButNotTheReading) {
  const std::string folder = Folder("stop");
  for (const char* name : {"a.mol", "b.mol", "c.mol"}) Put(folder, name, Sample("acetone").ToText());
  LibraryScan scan(TableLines());
  ScanCallbacks callbacks;
  bool stop = false;
  int turns = 0;
  callbacks.turn = [&] { ++turns; };
  callbacks.stopRequested = [&] { return stop; };
  // The first hit raises the flag, so b.mol and c.mol, equal to a.mol, are read and counted but
  // give no hit.
  callbacks.hit = [&](std::string_view) { stop = true; };
  scan.SetCallbacks(callbacks);
  const ScanResult r = scan.Search(Build({"C ", "O "}, {{1, 2, 2}}), folder);
  EXPECT_EQ(r.hits, (std::vector<std::string>{"a.mol"}));
  EXPECT_EQ(r.filesRead, 3);
  EXPECT_GT(turns, 7);  // between files and during the walks
}

TEST(LibraryScan, SearchLevelsSetTheStepLimit) {
  LibraryScan scan(TableLines());
  const int want[] = {250, 500, 1000};
  for (int level = 0; level <= 2; ++level) {
    scan.SetLevel(level);
    EXPECT_EQ(scan.Engine().StepLimit(), want[level]);
  }
}
