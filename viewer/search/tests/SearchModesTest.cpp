/*
 * Runs the two simple searches, by formula and by part of a file name, and the pieces they rest
 * on: the symbol table, the formula parser and the message collector. A formula search goes in two
 * steps, since the text is first turned into counts per element code and FormulaScan then compares
 * those counts with each molecule file. Many expected lists name files of the shipped library
 * folder, so a change to that folder can change them. The stop at an unreadable file is tried in a
 * temporary folder instead.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SearchTestSupport.h"
#include "viewersearch/SearchModes.h"

using namespace zx::search;
using namespace zx::search::test;

namespace {

// An unparsable formula comes back as the single entry "<error>", so a caller can tell it from a
// valid formula with no hits, which gives an empty list. With a null `messages` the scan's
// messages are dropped.
std::vector<std::string> SearchFormula(const std::string& formula, std::vector<std::string>* messages = nullptr) {
  const std::optional<ElementCounts> counts = ParseFormula(Symbols(), formula);
  if (!counts) return {"<error>"};
  ScanCallbacks callbacks;
  callbacks.message = [messages](std::string_view file, std::string_view m) {
    if (messages) messages->push_back(std::string(file) + ": " + std::string(m));
  };
  return FormulaScan(LibraryFolder(), TableLines(), *counts, callbacks).hits;
}

}  // namespace

TEST(SymbolTable, TwoLetterSymbolsComeFirstInLineOrder) {
  const SymbolTable& t = Symbols();
  EXPECT_EQ(t.Symbol(1), "He");
  EXPECT_EQ(t.Code(1), 2);
  EXPECT_EQ(t.Symbol(2), "Li");
  // Stays 0 until the first one-letter symbol; from that entry on, a longer symbol fails the test.
  // Entries count from 1.
  int firstSingle = 0;
  for (int e = 1; e <= t.EntryCount(); ++e) {
    if (t.Symbol(e).size() == 1 && firstSingle == 0) firstSingle = e;
    if (firstSingle != 0) {
      EXPECT_EQ(t.Symbol(e).size(), 1u) << e;
    }
  }
  ASSERT_GT(firstSingle, 0);
  EXPECT_EQ(t.Symbol(firstSingle), "H");
  EXPECT_EQ(t.Symbol(firstSingle + 1), "B");
  EXPECT_EQ(t.EntryCount(), 103);
  EXPECT_EQ(t.SymbolOfCode(6), "C");
  EXPECT_EQ(t.SymbolOfCode(17), "Cl");
  EXPECT_EQ(t.SymbolOfCode(SymbolTable::kGenericEntry), "X");
  EXPECT_EQ(t.SymbolOfCode(0), "");
}

TEST(FormulaParser, ReadsSymbolsAndCounts) {
  struct Case {
    const char* formula;
    std::vector<std::pair<int, int>> counts;  // code, count; empty = error
  };
  const Case cases[] = {
      {"C6H6", {{6, 6}, {1, 6}}},
      {"CH3CH2OH", {{6, 2}, {1, 6}, {8, 1}}},  // repeated symbols add up
      {"NaCl", {{11, 1}, {17, 1}}},
      {"H2O", {{1, 2}, {8, 1}}},
      {"C100", {{6, 100}}},
      {"C1000", {}},  // the fourth digit is left over
      {"cl", {}},
      {"C6H6?", {}},
  };
  for (const Case& c : cases) {
    const std::optional<ElementCounts> got = ParseFormula(Symbols(), c.formula);
    if (c.counts.empty()) {
      EXPECT_FALSE(got.has_value()) << c.formula;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.formula;
    // Indexed by element code and zeroed first, so an element the parser adds wrongly also breaks
    // the equality. C6H6 sets want[6] = 6 and want[1] = 6.
    ElementCounts want{};
    for (auto [code, count] : c.counts) want[static_cast<std::size_t>(code)] = count;
    EXPECT_EQ(*got, want) << c.formula;
  }
}

TEST(FormulaScan, FindsTheStarterLibraryMoleculesByFormula) {
  EXPECT_EQ(SearchFormula("C6H6"), (std::vector<std::string>{"benzene.mol"}));
  EXPECT_EQ(SearchFormula("CH3CH2OH"), (std::vector<std::string>{"ethanol.mol"}));
  EXPECT_EQ(SearchFormula("C2H6O"), (std::vector<std::string>{"ethanol.mol"}));
  EXPECT_EQ(SearchFormula("H2O"), (std::vector<std::string>{"water.mol"}));
  // Parses well but matches no molecule, hence the empty list and not "<error>".
  EXPECT_EQ(SearchFormula("NaCl"), (std::vector<std::string>{}));
  EXPECT_EQ(SearchFormula("C1000"), (std::vector<std::string>{"<error>"}));
  EXPECT_EQ(SearchFormula("cl"), (std::vector<std::string>{"<error>"}));
}

TEST(FormulaScan, CountsHydrogenLinesAndStopsAtAnUnreadableFile) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(ZX_TEST_TMP) / "formula";
  // Files left by an earlier run would change the hits and the read count.
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Benzene without hydrogen lines is C6, not C6H6.
  ASSERT_TRUE(zx::kit::WriteWholeFile((folder / "a_ring.mol").string(), RingOf(6, "C ", {2, 1}).ToText()));
  ASSERT_TRUE(zx::kit::WriteWholeFile((folder / "b_benzene.MOL").string(), Sample("benzene").ToText()));
  ASSERT_TRUE(zx::kit::WriteWholeFile((folder / "c_broken.mol").string(), "x\n\n\n  a  b\n"));
  // Would match C6H6, but comes after the broken file in name order, so its absence from the hits
  // shows that the scan stopped.
  ASSERT_TRUE(zx::kit::WriteWholeFile((folder / "d_benzene.mol").string(), Sample("benzene").ToText()));
  ASSERT_TRUE(zx::kit::WriteWholeFile((folder / "e_benzene.txt").string(), Sample("benzene").ToText()));
  std::vector<std::pair<std::string, std::string>> messages;
  ScanCallbacks callbacks;
  callbacks.message = [&](std::string_view f, std::string_view m) { messages.emplace_back(f, m); };
  const ScanResult r = FormulaScan(folder.string(), TableLines(), *ParseFormula(Symbols(), "C6H6"), callbacks);
  EXPECT_EQ(r.hits, (std::vector<std::string>{"b_benzene.MOL"}));
  // a_ring.mol and b_benzene.MOL; the broken file is not counted.
  EXPECT_EQ(r.filesRead, 2);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, "c_broken.mol");
  EXPECT_NE(r.error.find("c_broken.mol"), std::string::npos);
  EXPECT_EQ(SearchFormula("C6", nullptr), (std::vector<std::string>{}));
  // The counts must match exactly: the bare ring is a hit for C6, while benzene has six hydrogens
  // too many. Hits found before the broken file are kept.
  const ScanResult six = FormulaScan(folder.string(), TableLines(), *ParseFormula(Symbols(), "C6"), {});
  EXPECT_EQ(six.hits, (std::vector<std::string>{"a_ring.mol"}));
}

TEST(NameScan, MatchesAPartOfTheNameIgnoringCase) {
  EXPECT_EQ(NameScan(LibraryFolder(), "mol").size(), 51u);
  EXPECT_EQ(NameScan(LibraryFolder(), "MOL").size(), 51u);
  EXPECT_EQ(NameScan(LibraryFolder(), "Benz"), (std::vector<std::string>{"benzene.mol"}));
  EXPECT_EQ(NameScan(LibraryFolder(), "ethene"),
            (std::vector<std::string>{"cis-dichloroethene.mol", "ethene.mol", "trans-dichloroethene.mol"}));
  EXPECT_TRUE(NameScan(LibraryFolder(), "nothing-like-this").empty());
}

TEST(MessageCollector, GivesOneTextPerMessageNamingTheFiles) {
  MessageCollector c;
  c.Add("a.mol", kIncorrectSymbol);
  c.Add("b.mol", kIncorrectSymbol);
  c.Add("a.mol", kIncorrectSymbol);
  c.Add("", kPatternTooLarge);
  // Files with the same message share one text, and the second a.mol is not repeated. An empty
  // file name leaves the message without a colon or list.
  EXPECT_EQ(c.Texts(), (std::vector<std::string>{"Incorrect symbol: a.mol, b.mol", "Pattern is too large"}));
}
