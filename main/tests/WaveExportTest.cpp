/*
 * Checks the choice of axis ticks and the text that hands curves to the presentation. Ticks are
 * described by a first value, a step and a count, with first and step expressed in a unit. The
 * text is a long list of lines whose meaning rests on their position, so the second test splits it
 * and checks chosen line numbers. Producing the text also widens the caller's ranges to the ends
 * of the axes.
 */
#include "maincore/WaveExport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace zx {
namespace {

// Splits at "\r\n" and expects one after every line, the last included. Empty lines are kept,
// since they count towards the positions checked below.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(WaveExport, NiceAxisTicks) {
  // Tick i stands at (first + i * step) * unit. For 700 and 400 the ticks run from 3.5 * 100 = 350
  // to (3.5 + 8 * 0.5) * 100 = 750.
  struct Case {
    double max, min, first, step, unit;
    int count;
  };
  for (const Case& c : {Case{700, 400, 3.5, 0.5, 100, 9}, Case{1.2, 0, -0.2, 0.2, 1, 9},
                        Case{4000, 400, 0, 0.5, 1000, 10}, Case{0.05, 0.01, 0.5, 0.5, 0.01, 11},
                        Case{900, 0, -2, 2, 100, 8}, Case{5, 0, -1, 1, 1, 8},
                        Case{1.4, 0, -0.2, 0.2, 1, 10}}) {
    const WaveAxisTicks t = NiceAxisTicks(c.max, c.min);
    EXPECT_DOUBLE_EQ(t.unit, c.unit) << c.max;
    EXPECT_DOUBLE_EQ(t.step, c.step) << c.max;
    EXPECT_NEAR(t.first, c.first, 1e-9) << c.max;
    EXPECT_EQ(t.count, c.count) << c.max;
  }
  // A zero range and no numbers still give a few ticks around the data.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (auto [max, min] : {std::pair{5.0, 5.0}, std::pair{0.0, 0.0}, std::pair{nan, 1.0},
                          std::pair{1.0, nan}}) {
    const WaveAxisTicks t = NiceAxisTicks(max, min);
    EXPECT_GT(t.count, 1);
    EXPECT_LT(t.count, 255);
    // A step of zero would put the ticks on top of one another, so the distance must stay positive
    // even without a usable range.
    EXPECT_GT(t.step * t.unit, 0);
  }
  const WaveAxisTicks five = NiceAxisTicks(5, 5);
  // The first tick is not above the value and the last is not below it, so the axis still encloses
  // 5.
  EXPECT_LE(five.first * five.unit, 5);
  EXPECT_GE((five.first + (five.count - 1) * five.step) * five.unit, 5);
}

TEST(WaveExport, TwoCurvesOverThreeColumnsInfrared) {
  TDataMatrix display(4, 4);
  const char* names[] = {"", "a", "b", "c"};
  for (int c = 1; c <= 3; ++c) {
    display.SetCell(c, 0, names[c]);
    // Gives the x values 400, 550 and 700. Curve 1 runs from 0.1 to 0.3 and curve 2 from 0.4 to
    // 1.2.
    display.SetCell(c, 1, std::to_string(400 + (c - 1) * 150));
    display.SetCell(c, 2, std::to_string(0.1 * c));
    display.SetCell(c, 3, std::to_string(0.4 * c));
  }
  CurveRanges ranges{400, 700, 0, 1.2};
  const auto lines = Lines(WavePresentationText(display, ranges, "HPired", "IR.wav", 1000));
  // The ranges went in as 400 to 700 and 0 to 1.2 and come back as the outer ticks of both axes.
  EXPECT_EQ(ranges.xmin, 350);
  EXPECT_EQ(ranges.xmax, 750);
  EXPECT_NEAR(ranges.ymin, -0.2, 1e-12);
  EXPECT_NEAR(ranges.ymax, 1.4, 1e-12);
  ASSERT_GT(lines.size(), 60u);
  EXPECT_EQ(lines[0], "From Plot IR.wav");
  EXPECT_EQ(lines[2], "11");  // 8 curve rows, 2 base lines, one empty row
  EXPECT_EQ(lines[5], "2");
  EXPECT_EQ(lines[6], "350");
  EXPECT_EQ(lines[7], "750");
  EXPECT_EQ(lines[10], "-0.2");
  EXPECT_EQ(lines[11], "1.4");
  // W = 620: a = 74, b = 546, K = 20.
  EXPECT_EQ(lines[20], "74");
  EXPECT_EQ(lines[21], "546");
  EXPECT_EQ(lines[25], "94");
  EXPECT_EQ(lines[26], "526");
  EXPECT_EQ(lines[29], "8");
  EXPECT_EQ(lines[30], "8");
  EXPECT_EQ(lines[35], "1");
  EXPECT_EQ(lines[36], "-1");
  EXPECT_EQ(lines[39], "Arial");
  EXPECT_EQ(lines[42], "Rezerva");
  // Pictures and points tables empty, then the lines table mirrored.
  EXPECT_EQ(lines[43], "7");
  EXPECT_EQ(lines[44], "1");
  EXPECT_EQ(lines[47], "-12");
  EXPECT_EQ(lines[48], "12");
  // Curve 1: column 1 twice, then columns 2 and 3.
  const std::vector<std::string> first(lines.begin() + 49, lines.begin() + 61);
  EXPECT_EQ(first, (std::vector<std::string>{"a", "1", "400", display.Cell(1, 2), "12", "", "",
                                             "", "1", "8", "1", "1"}));
  EXPECT_EQ(lines[49 + 12], "a");
  // A row is named after its column. Column 1 fills two blocks of 12 lines, so column 2, "b",
  // starts at offset 24.
  EXPECT_EQ(lines[49 + 24], "b");
  // Two curves of 3 + 1 rows fill blocks 0 to 7. The base line follows in block 8 and is numbered
  // 3, after the two curves.
  EXPECT_EQ(lines[49 + 8 * 12], "Base Line");
  EXPECT_EQ(lines[49 + 8 * 12 + 1], "3");
  // The second base line row lies at the last data column, 700, and not at the axis end 750.
  EXPECT_EQ(lines[49 + 9 * 12 + 2], "700");
  // The text table comes after 11 blocks of 12 lines and four more lines, which is index 185.
  const std::size_t texts = 49 + 11 * 12 + 4;
  EXPECT_EQ(lines[texts], "7");
  EXPECT_EQ(lines[texts + 1], "3");
  EXPECT_EQ(lines[texts + 3], "1");
  EXPECT_EQ(lines[texts + 4], "730");  // 750 - 400 / 20
  EXPECT_NE(lines[texts + 6].find("\\fs14 ni,cm-1\\par }"), std::string::npos);
  EXPECT_EQ(lines[texts + 7], "#Konec#");
  EXPECT_EQ(lines[texts + 8], "1");
  EXPECT_NE(lines[texts + 14].find("Transparence, %"), std::string::npos);
  EXPECT_EQ(lines.size(), texts + 18);
}

}  // namespace
}  // namespace zx
