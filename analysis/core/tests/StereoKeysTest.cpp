// The branch keys built along the walk against the keys of the walk list, path by path, and
// the labels of the stereo set as the walk-list keys gave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "StereoTestUtil.h"
#include "analysiscore/StereoDescriptors.h"

namespace zx::analysis {
namespace {

// The key of one path written token by token, as a string per token.
std::string ReferencePathKey(const StereoWork& work, const kit::TMoleculeModel& model,
                             const std::vector<int>& path, int c, bool ez) {
  std::string key;
  for (std::size_t k = 0; k < path.size(); ++k) {
    const int atom = path[k];
    // The neighbour left out is the atom the path came from. For the first atom that is c, the
    // atom beside the branch; for later atoms it is the one before them in the path.
    const int skip = k == 0 ? c : path[k - 1];
    std::vector<std::string> tokens;
    for (int x : model.Neighbours(atom)) {
      if (x == skip) continue;
      const int code = work.BondCode(atom, x);
      if (code < 1 || code > 3) continue;
      const std::string digits = StereoWork::TwoDigits(work.Z(x));
      // For an E/Z key, a multiple bond at the first atom gives one joined token instead of
      // repeated ones. A double bond to oxygen gives the digits of 9 followed by those of 8, and
      // the sort below moves that token as a unit.
      if (ez && k == 0 && code > 1) {
        std::string token = StereoWork::TwoDigits(work.Z(x) + 1);
        for (int m = 1; m < code; ++m) token += digits;
        tokens.push_back(token);
      } else {
        // A multiple bond repeats the neighbour's digits, so a double-bonded oxygen counts as two
        // oxygens.
        for (int m = 0; m < code; ++m) tokens.push_back(digits);
      }
    }
    // Sorting in descending order makes the key independent of the order in which the model lists
    // neighbours.
    std::sort(tokens.begin(), tokens.end(), std::greater<>());
    key += StereoWork::TwoDigits(work.Z(atom));
    for (const std::string& t : tokens) key += t;
  }
  return key;
}

// Every maximal path of the walk list keyed, sorted, the greatest `count` kept.
std::vector<std::string> ReferenceBranchKeys(StereoWork& work, const kit::TMoleculeModel& model,
                                             int b, int c, bool bounded, bool ez, int count) {
  // The walk has to come first, because MaximalPaths takes no arguments and reads what the walk
  // left in `work`.
  work.Walk(b, c, bounded);
  std::vector<std::string> keys;
  for (const std::vector<int>& path : work.MaximalPaths())
    keys.push_back(ReferencePathKey(work, model, path, c, ez));
  std::sort(keys.begin(), keys.end(), std::greater<>());
  // Resizing cuts a long list and also pads a short one with empty strings. Three paths with a
  // count of 40 give three keys and 37 empty strings, and BranchKeys has to return the same
  // padding.
  keys.resize(static_cast<std::size_t>(count));
  return keys;
}

// Chordless rings of 3 to 7 heavy atoms, searched over every atom number.
bool ReferenceOnSmallRing(const StereoWork& work, int s) {
  if (work.Z(s) <= 1) return false;
  std::vector<int> ring{s};
  std::vector<char> onRing(static_cast<std::size_t>(work.N()) + 2, 0);
  onRing[static_cast<std::size_t>(s)] = 1;
  // Depth-first search: it extends the ring by one atom, calls itself, and takes the atom off
  // again if no chordless ring closes at s.
  const std::function<bool()> search = [&] {
    const int last = ring.back();
    for (int x = 1; x <= work.N(); ++x) {
      if (x == last || work.BondCode(last, x) == 0 || work.Z(x) <= 1) continue;
      if (x == s) {
        // At least three atoms are needed, or stepping to a neighbour and straight back along the
        // same bond would count as a ring.
        bool chordless = ring.size() >= 3;
        // Looks for a bond between ring atoms that are not next to each other. The first and last
        // atoms are exempt because their bond closes the ring. In a ring of four, the pairs tested
        // are positions 0 and 2, and 1 and 3.
        for (std::size_t p = 0; p < ring.size(); ++p)
          for (std::size_t q = p + 2; q < ring.size(); ++q)
            if (!(p == 0 && q == ring.size() - 1) && work.BondCode(ring[p], ring[q]) != 0)
              chordless = false;
        if (chordless) return true;
        continue;
      }
      // With seven atoms on the ring, the search may still close at s but may not grow, which sets
      // the upper ring size.
      if (onRing[static_cast<std::size_t>(x)] || ring.size() >= 7) continue;
      ring.push_back(x);
      onRing[static_cast<std::size_t>(x)] = 1;
      const bool found = search();
      // Undone before the result is tested, so `onRing` and `ring` agree on both ways out.
      onRing[static_cast<std::size_t>(x)] = 0;
      ring.pop_back();
      if (found) return true;
    }
    return false;
  };
  return search();
}

std::vector<std::string> MoleculeFiles() {
  std::vector<std::string> files;
  // The iterator throws if a folder does not exist, so a missing data folder fails the test rather
  // than shortening the list.
  for (const char* folder : {"/install/Data/3ROdur", "/bench/stereo_set"})
    for (const auto& e : std::filesystem::directory_iterator(std::string(ZX_SOURCE_ROOT) + folder))
      if (e.path().extension() == ".mol") files.push_back(e.path().string());
  // Directory order is unspecified; sorting makes the runs and their failure messages come in a
  // fixed order.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(StereoKeys, WalkKeysMatchTheWalkList) {
  const std::vector<std::string> files = MoleculeFiles();
  // Without a minimum number of files, an almost empty folder would let the loops below pass while
  // checking next to nothing.
  ASSERT_GT(files.size(), 60u);
  for (const std::string& path : files) {
    test::Built m(kit::MoleculeText::FromText(kit::ReadWholeFile(path)));
    StereoWork work(m.model, m.text);
    for (int c = 1; c <= work.N(); ++c) {
      // The ring test covers hydrogens too, so it stands before the line that skips them as branch
      // origins.
      EXPECT_EQ(OnSmallRing(work, c), ReferenceOnSmallRing(work, c)) << path << " atom " << c;
      if (work.Z(c) == 1) continue;
      for (int b : m.model.Neighbours(c))
        for (bool bounded : {false, true})
          for (bool ez : {false, true})
            // The counts the runs ask for, and one that shows repeated keys.
            for (int count : ez ? std::vector<int>{1} : std::vector<int>{3, 40}) {
              // The ASSERT ends the whole test at the first differing key list, while the ring
              // check above only records a failure and goes on.
              ASSERT_EQ(work.BranchKeys(b, c, bounded, ez, count),
                        ReferenceBranchKeys(work, m.model, b, c, bounded, ez, count))
                  << path << " branch " << b << " beside " << c << (bounded ? " bounded" : "")
                  << (ez ? " E/Z" : "") << ", " << count << " keys";
            }
    }
  }
}

// A chain of 502 carbons forked at its end: both paths from atom 2 are cut at 500 atoms and
// become one, by either walk.
TEST(StereoKeys, PathsCutToOneLength) {
  std::vector<test::Atom> atoms;
  std::vector<test::Bond> bonds;
  for (int i = 1; i <= 502; ++i) {
    // The bond list sets the connections; the coordinates merely lay the carbons out in a zigzag.
    atoms.push_back({"C", 1.25 * i, (i % 2) * 0.8, 0});
    if (i > 1) bonds.push_back({i - 1, i, 1});
  }
  // Atoms 503 and 504 both hang on carbon 502. Starting at atom 2, 500 atoms reach carbon 501, so
  // the cut falls before the fork and the oxygen and nitrogen never enter a key.
  atoms.push_back({"O", 1.25 * 503, 0, 0.8});
  atoms.push_back({"N", 1.25 * 503, 0, -0.8});
  bonds.push_back({502, 503, 1});
  bonds.push_back({502, 504, 1});
  test::Built m(test::WithBonds(atoms, bonds));
  StereoWork work(m.model, m.text);
  for (bool bounded : {false, true}) {
    const std::vector<std::string> keys = work.BranchKeys(2, 1, bounded, false, 3);
    EXPECT_EQ(keys, ReferenceBranchKeys(work, m.model, 2, 1, bounded, false, 3));
    // Three keys are asked for but one path is left, so the second entry is already padding.
    EXPECT_EQ(keys[1], "") << (bounded ? "bounded" : "full");
  }
}

// A path whose steps are no bonds keys like the token-by-token form.
TEST(StereoKeys, PathKeyOfAnyAtomSequence) {
  test::Built m(test::Sample("L-alanine"));
  StereoWork work(m.model, m.text);
  for (const std::vector<int>& path :
       {std::vector<int>{2, 3}, {3, 5, 1}, {6, 4, 2, 1}, {1}, {}})
    for (bool ez : {false, true})
      EXPECT_EQ(work.PathKey(path, 4, ez), ReferencePathKey(work, m.model, path, 4, ez));
}

std::string Labels(const kit::TMoleculeModel& model, bool ez) {
  std::string s;
  for (int i = 1; i <= model.N(); ++i) {
    if (!model.StereoMarks[static_cast<std::size_t>(i)]) continue;
    // The records lie end to end and are indexed by the atom number itself, which starts at 1.
    const std::uint8_t* r = model.StereoNeighbours.data() + static_cast<std::size_t>(i) * kStereoRecordSize;
    // A double bond is written at the atom that its record names in byte 6, so a bond recorded at
    // both ends is listed once.
    if (ez && i != r[6]) continue;
    if (!s.empty()) s += ",";
    // The first byte is read differently by the two modes: 1 is R or Z, and 2 is S or E.
    s += ez ? std::to_string(r[5]) + "-" + std::to_string(r[6]) + (r[0] == 2 ? "E" : "Z")
            : std::to_string(i) + (r[0] == 1 ? "R" : "S");
  }
  return s.empty() ? "-" : s;
}

// The labels of the stereo set as the walk-list keys gave them.
TEST(StereoKeys, StereoSetLabels) {
  const struct {
    const char* name;
    const char* rs;
    const char* ez;
  } cases[] = {
      {"2-butene_E", "-", "2-3E"},
      {"2-butene_Z", "-", "2-3Z"},
      {"L-alanine", "2S", "-"},
      {"adamantanol_2Me", "-", "-"},
      {"ascorbic_acid", "3S,5R", "-"},
      {"camphor", "4R,7R", "-"},
      {"carvone_R", "4R", "-"},
      {"cholesterol", "2R,9R,12S,13S,18S,22R,24S,27R", "-"},
      {"cholesteryl_decanoate", "13S,16R,21S,22S,25R,26R,34R,38S", "-"},
      {"ephedrine", "2S,3S,5S", "-"},
      {"estradiol", "2S,5S,6R,16S,19S", "-"},
      {"fumaric_acid", "-", "4-5E"},
      {"glucose", "3R,5S,7R,9S,11S", "-"},
      {"ibuprofen_S", "11S", "-"},
      {"menthol", "4S,7R,10R", "-"},
      {"morphine", "2R,5S,14R,15S,19R,20R", "-"},
      {"naproxen", "2S", "-"},
      {"oleic_acid", "-", "9-10Z"},
      {"paclitaxel_core", "4R,11S,13S,16R,19S,24R,25S,35S,38S", "-"},
      {"quinine", "11R,13S,15S,18S,20R", "-"},
      {"retinol", "-", "10-11E,12-14E,15-16E,17-19E"},
      {"sucrose", "3R,5S,9R,11R,14S,16S,18R,20S,22S", "-"},
      {"tamoxifen", "-", "3-4Z"},
      {"testosterone", "2S,5S,6R,15S,17S,20S", "-"},
      {"thalidomide_R", "5S,8R", "-"},
      {"twistane", "-", "-"},
  };
  for (const auto& c : cases) {
    test::Built m(kit::MoleculeText::FromText(kit::ReadWholeFile(
        std::string(ZX_SOURCE_ROOT) + "/bench/stereo_set/" + c.name + ".mol")));
    // The labels are read after each run, because both kinds come from the same marks and records
    // of the model.
    RunRSDescriptors(m.model, m.text);
    EXPECT_EQ(Labels(m.model, false), c.rs) << c.name;
    RunEZDescriptors(m.model, m.text);
    EXPECT_EQ(Labels(m.model, true), c.ez) << c.name;
  }
}

}  // namespace
}  // namespace zx::analysis
