/*
 * Plays a user's picks, texts and clicks against a TColumnOperations bound to a matrix, then
 * checks the matrix, the prompt, the list and the message boxes. A pick starts an operation;
 * depending on its kind it then waits for a name, one or two header clicks and a constant, in that
 * order. When it is done or cancelled by a wrong click, the list returns to kDateEdit with the
 * idle prompt. Later tests step through the handlers one by one to check errors and states.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataedit/BlockTools.h"
#include "dataedit/ColumnOperations.h"
#include "platform/Errors.h"
#include "platform/ScriptedMessages.h"
#include "testsupport/Matrices.h"

namespace zx {
namespace {

using test::MatrixOf;
using Rows = std::vector<std::vector<std::string>>;

// One event of the user: a pick in the list, Enter with a text, or a click at (col, row).
struct Event {
  // The kind decides which fields count: List reads the item from a, Enter reads text, and Click
  // reads the column from a and the row from b.
  enum Kind { List, Enter, Click } kind;
  int a = 0, b = 0;
  std::string text;
};
Event Pick(int item) { return {Event::List, item, 0, {}}; }
Event Type(std::string text) { return {Event::Enter, 0, 0, std::move(text)}; }
// Headers lie in row 0 and column 0, so a column header is (c, 0) and a row header (0, r).
Event ColHeader(int c) { return {Event::Click, c, 0, {}}; }
Event RowHeader(int r) { return {Event::Click, 0, r, {}}; }
Event DataCell(int c, int r) { return {Event::Click, c, r, {}}; }

// Exceptions pass straight through. Tests that expect one therefore play the events before it and
// call the last handler themselves inside EXPECT_THROW.
void Play(TColumnOperations& ops, const std::vector<Event>& events) {
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::List: ops.ListBox1Click(e.a); break;
      case Event::Enter: ops.Edit1KeyUp(e.text); break;
      case Event::Click: ops.StringGrid1MouseUp(e.a, e.b); break;
    }
  }
}

// Every cell inside the counts.
Rows Cells(const TDataMatrix& m) {
  // The outer vector gets its full size first, because the loop below indexes rows instead of
  // appending them.
  Rows out(static_cast<std::size_t>(m.RowCount()));
  for (int r = 0; r < m.RowCount(); ++r)
    for (int c = 0; c < m.ColCount(); ++c) out[static_cast<std::size_t>(r)].push_back(m.Cell(c, r));
  return out;
}

// The empty cell at column 2, row 2 lets the cases show what an operation does with a gap.
const Rows kSmall = {{"Zuba", "x", "y"}, {"a", "1", "10"}, {"b", "2", ""}, {"c", "3", "30"}};

TEST(ColumnOperations, Table) {
  struct Case {
    const char* what;
    Rows start;
    std::vector<Event> events;
    Rows result;
    // The prompt and list item after the last event tell a finished operation from one still
    // waiting: a data cell click leaves kPromptClickRow and kRowRemove in place.
    std::string prompt;
    int listItem;
    // The texts of the message boxes in the order shown; an empty list means that no box may
    // appear.
    std::vector<std::string> boxes;
  };
  // Columns are numbered as they stand when the click comes. In the case with ln and log, Abs
  // creates column 2, which both then read; log becomes column 4, and 10^x of it leads back to the
  // absolute values: 0.39794 gives 2.5. The new column exists from Enter on, so it can be clicked
  // as its own source. 1/x treats 1e-25 like 0, with a box for each such row, while exp marks 30
  // and -30 as errors and still computes 29.9.
  const Case cases[] = {
      {"Const Add with a comma; empty cells stay empty", kSmall,
       {Pick(kConstAdd), Type("x+2"), ColHeader(2), Type("2,5")},
       {{"Zuba", "x", "y", "x+2"}, {"a", "1", "10", "12.5"}, {"b", "2", "", ""}, {"c", "3", "30", "32.5"}},
       kPromptIdle, kDateEdit, {}},
      {"Const Multiple into exponent form", kSmall,
       {Pick(kConstMultiple), Type("k"), ColHeader(1), Type("1000")},
       {{"Zuba", "x", "y", "k"}, {"a", "1", "10", "1.000E+03"}, {"b", "2", "", "2.000E+03"},
        {"c", "3", "30", "3.000E+03"}},
       kPromptIdle, kDateEdit, {}},
      {"Column Sum skips a row with an empty cell", kSmall,
       {Pick(kColumnSum), Type("s"), ColHeader(1), ColHeader(2)},
       {{"Zuba", "x", "y", "s"}, {"a", "1", "10", "11"}, {"b", "2", "", ""}, {"c", "3", "30", "33"}},
       kPromptIdle, kDateEdit, {}},
      {"Column Product waits past a row click", kSmall,
       {Pick(kColumnProduct), Type("p"), ColHeader(1), RowHeader(2), ColHeader(2)},
       {{"Zuba", "x", "y", "p"}, {"a", "1", "10", "10"}, {"b", "2", "", ""}, {"c", "3", "30", "90"}},
       kPromptIdle, kDateEdit, {}},
      {"1/x of 0, 4 and 1e-25: a box per zero row",
       {{"Zuba", "x"}, {"1", "0"}, {"2", "4"}, {"3", "1e-25"}},
       {Pick(kInverseX), Type("inv"), ColHeader(1)},
       {{"Zuba", "x", "inv"}, {"1", "0", ""}, {"2", "4", "0.25"}, {"3", "1e-25", ""}},
       kPromptIdle, kDateEdit, {kAnyXIsZero, kAnyXIsZero}},
      {"Sqrt of 0, exp of 30, -30 and 29.9",
       {{"Zuba", "x"}, {"1", "0"}, {"2", "30"}, {"3", "-30"}, {"4", "29.9"}},
       {Pick(kSqrtX), Type("r"), ColHeader(1), Pick(kExpX), Type("e"), ColHeader(1)},
       {{"Zuba", "x", "r", "e"}, {"1", "0", " ERROR ", "1"}, {"2", "30", "5.4772", " ERROR "},
        {"3", "-30", " ERROR ", " ERROR "}, {"4", "29.9", "5.4681", "9.670E+12"}},
       kPromptIdle, kDateEdit, {}},
      {"ln, log, 10^x, x^2, Abs: the number text's bounds",
       {{"Zuba", "x"}, {"1", "-0.001"}, {"2", "1000"}, {"3", "2.5"}},
       {Pick(kAbsX), Type("a"), ColHeader(1), Pick(kLnX), Type("l"), ColHeader(2),
        Pick(kLogX), Type("g"), ColHeader(2), Pick(kTenPowerX), Type("t"), ColHeader(4),
        Pick(kSquareX), Type("q"), ColHeader(1)},
       {{"Zuba", "x", "a", "l", "g", "t", "q"},
        {"1", "-0.001", "0.001", "-6.9078", "-3", "0.001", "1.000E-06"},
        {"2", "1000", "1.000E+03", "6.9078", "3", "1.000E+03", "1.000E+06"},
        {"3", "2.5", "2.5", "0.91629", "0.39794", "2.5", "6.25"}},
       kPromptIdle, kDateEdit, {}},
      {"the new last column as its own source is emptied", kSmall,
       {Pick(kSquareX), Type("q"), ColHeader(3)},
       {{"Zuba", "x", "y", "q"}, {"a", "1", "10", ""}, {"b", "2", "", ""}, {"c", "3", "30", ""}},
       kPromptIdle, kDateEdit, {}},
      {"Row Copy of the last row appends it", kSmall,
       {Pick(kRowCopy), Type("d"), RowHeader(3)},
       {{"Zuba", "x", "y"}, {"a", "1", "10"}, {"b", "2", ""}, {"c", "3", "30"}, {"d", "3", "30"}},
       kPromptIdle, kDateEdit, {}},
      {"Row Insert at row 1", kSmall,
       {Pick(kRowInsert), Type("new"), RowHeader(1)},
       {{"Zuba", "x", "y"}, {"new", "", ""}, {"a", "1", "10"}, {"b", "2", ""}, {"c", "3", "30"}},
       kPromptIdle, kDateEdit, {}},
      {"Column Copy and Column Insert", kSmall,
       {Pick(kColumnCopy), Type("x2"), ColHeader(1), Pick(kColumnInsert), Type("e"), ColHeader(1)},
       {{"Zuba", "e", "x", "x2", "y"}, {"a", "", "1", "1", "10"}, {"b", "", "2", "2", ""},
        {"c", "", "3", "3", "30"}},
       kPromptIdle, kDateEdit, {}},
      {"Row Remove and Column Remove", kSmall,
       {Pick(kRowRemove), RowHeader(2), Pick(kColumnRemove), ColHeader(1)},
       {{"Zuba", "y"}, {"a", "10"}, {"c", "30"}}, kPromptIdle, kDateEdit, {}},
      {"a wrong click cancels a row operation", kSmall,
       {Pick(kRowRemove), ColHeader(1)}, kSmall, kPromptIdle, kDateEdit, {}},
      {"a data cell does not reach the operation", kSmall,
       {Pick(kRowRemove), DataCell(1, 1)}, kSmall, kPromptClickRow, kRowRemove, {}},
      {"sorting a column with an empty cell changes nothing", kSmall,
       {Pick(kAscSort), ColHeader(2)}, kSmall, kPromptIdle, kDateEdit, {kEmptyCellInColumn}},
      {"DescSort", kSmall, {Pick(kDescSort), ColHeader(1)},
       {{"Zuba", "x", "y"}, {"c", "3", "30"}, {"b", "2", ""}, {"a", "1", "10"}}, kPromptIdle,
       kDateEdit, {}},
      {"transposing twice", kSmall, {Pick(kTransposition), Pick(kTransposition)}, kSmall,
       kPromptIdle, kDateEdit, {}},
      {"transposing 3 x 7",
       {{"Zuba", "c1", "c2", "c3"}, {"r1", "1", "2", "3"}, {"r2", "4", "5", "6"},
        {"r3", "7", "8", "9"}, {"r4", "10", "11", "12"}, {"r5", "13", "14", "15"},
        {"r6", "16", "17", "18"}, {"r7", "19", "20", "21"}},
       {Pick(kTransposition)},
       {{"Zuba", "r1", "r2", "r3", "r4", "r5", "r6", "r7"},
        {"c1", "1", "4", "7", "10", "13", "16", "19"},
        {"c2", "2", "5", "8", "11", "14", "17", "20"},
        {"c3", "3", "6", "9", "12", "15", "18", "21"}},
       kPromptIdle, kDateEdit, {}},
      // Cancels: a pick in the list at every state; the column added by Enter stays, empty.
      {"cancel while a name is expected", kSmall, {Pick(kRowCopy), Pick(kDateEdit)}, kSmall,
       kPromptEditation, kDateEdit, {}},
      {"cancel while a click is expected", kSmall, {Pick(kColumnCopy), Type("n"), Pick(kDateEdit)},
       kSmall, kPromptEditation, kDateEdit, {}},
      {"cancel while a constant is expected", kSmall,
       {Pick(kConstAdd), Type("n"), ColHeader(1), Pick(kDateEdit)},
       {{"Zuba", "x", "y", "n"}, {"a", "1", "10", ""}, {"b", "2", "", ""}, {"c", "3", "30", ""}},
       kPromptEditation, kDateEdit, {}},
      {"cancel while a second column is expected", kSmall,
       {Pick(kColumnSum), Type("n"), ColHeader(1), Pick(kAbsX)},
       {{"Zuba", "x", "y", "n"}, {"a", "1", "10", ""}, {"b", "2", "", ""}, {"c", "3", "30", ""}},
       kPromptColumnName, kAbsX, {}},
      {"Enter after a cancel goes to the new pick", kSmall,
       {Pick(kColumnSum), Type("n"), ColHeader(1), Pick(kAbsX), Type("a"), ColHeader(1)},
       {{"Zuba", "x", "y", "n", "a"}, {"a", "1", "10", "", "1"}, {"b", "2", "", "", "2"},
        {"c", "3", "30", "", "3"}},
       kPromptIdle, kDateEdit, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In place before the events play, so that boxes raised by an operation are collected here. A
    // new one for each case keeps the texts apart.
    ScriptedMessages boxes;
    TDataMatrix m = MatrixOf(c.start);
    // Works on m itself, so the results are read from m afterwards, and m has to be declared first
    // to outlive it.
    TColumnOperations ops(m);
    Play(ops, c.events);
    EXPECT_EQ(Cells(m), c.result);
    EXPECT_EQ(ops.Prompt, c.prompt);
    EXPECT_EQ(ops.ListItem, c.listItem);
    EXPECT_EQ(boxes.texts(), c.boxes);
  }
}

// Removing a row or column and raising the count again shows empty cells named by their number.
TEST(ColumnOperations, RemovalThenRaisedCount) {
  TDataMatrix m = MatrixOf(kSmall);
  TColumnOperations ops(m);
  // Removes the last row, "c", and the last column, "y", so the counts fall to 3 and 2, names
  // included.
  Play(ops, {Pick(kRowRemove), RowHeader(3), Pick(kColumnRemove), ColHeader(2)});
  ASSERT_EQ(m.RowCount(), 3);
  ASSERT_EQ(m.ColCount(), 2);
  // Takes the number of data rows, so 3 here brings RowCount() back to 4. Leftovers of the removed
  // row would show up again at this point.
  SetDataRows(m, 3);
  SetDataCols(m, 2);
  EXPECT_EQ(Cells(m), (Rows{{"Zuba", "x", "2"}, {"a", "1", ""}, {"b", "2", ""}, {"3", "", ""}}));
}

// A cell of blanks or a constant that is no number stops the operation with the conversion
// error: the rows done before keep their results, the current row's result is empty.
TEST(ColumnOperations, ConversionErrorsStop) {
  // The existing column "r" with its "old" texts shows that results go to the new column 3. The
  // blanks in row b are not an empty cell: an empty one would be skipped, blanks have to convert
  // and throw.
  const Rows start = {{"Zuba", "x", "r"}, {"a", "4", "old"}, {"b", "   ", "old"}, {"c", "9", "old"}};
  {
    TDataMatrix m = MatrixOf(start);
    TColumnOperations ops(m);
    Play(ops, {Pick(kSqrtX), Type("s")});
    EXPECT_THROW(ops.StringGrid1MouseUp(1, 0), ConversionError);
    // Row a was finished before the error, sqrt(4) = 2. Row b stopped the run, and row c, whose
    // result would be 3, was not reached.
    EXPECT_EQ(m.Cell(3, 1), "2");
    EXPECT_EQ(m.Cell(3, 2), "");
    EXPECT_EQ(m.Cell(3, 3), "");
  }
  {
    TDataMatrix m = MatrixOf(start);
    TColumnOperations ops(m);
    Play(ops, {Pick(kConstAdd), Type("s"), ColHeader(1)});
    // The constant fails to convert before a row is computed, so even row a has no result.
    EXPECT_THROW(ops.Edit1KeyUp("two"), ConversionError);
    EXPECT_EQ(m.Cell(3, 1), "");
    // The column was added when the name was entered and the error does not take it away: three
    // columns at the start, four now.
    EXPECT_EQ(m.ColCount(), 4);
  }
  {
    TDataMatrix m = MatrixOf({{"Zuba", "x"}, {"a", "2"}, {"b", "n.d."}, {"c", "1"}});
    const TDataMatrix before = m;
    // "n.d." stands between two valid keys. Sorting must not leave a half-ordered matrix behind,
    // so the comparison with the copy covers names and cells alike.
    EXPECT_THROW(SortRowsByColumn(m, 1, SortDirection::Ascending), ConversionError);
    EXPECT_EQ(Cells(m), Cells(before));
  }
}

// Descending is the exact reverse of ascending, also for equal keys; rows keep their names.
TEST(ColumnOperations, SortDirectionsMirror) {
  Rows rows = {{"Zuba", "k", "v"}};
  // Keys r % 4 run from 0 to 3 with ten rows each, so the order among equal keys matters. The
  // column "v" repeats the row number to tell those rows apart.
  for (int r = 1; r <= 40; ++r)
    rows.push_back({"n" + std::to_string(r), std::to_string(r % 4), std::to_string(r)});
  TDataMatrix up = MatrixOf(rows), down = MatrixOf(rows);
  SortRowsByColumn(up, 1, SortDirection::Ascending);
  SortRowsByColumn(down, 1, SortDirection::Descending);
  for (int r = 1; r <= 40; ++r) {
    // Row r of one order is row 41 - r of the other: 1 matches 40. Two separate stable sorts would
    // keep equal keys in the same order both times and fail here.
    EXPECT_EQ(down.Cell(0, r), up.Cell(0, 41 - r));
    EXPECT_EQ(down.Cell(2, r), up.Cell(2, 41 - r));
    // The name and the value started out with the same number, so a row whose parts were separated
    // by the sort shows up here.
    EXPECT_EQ(up.Cell(0, r), "n" + up.Cell(2, r));
    // Row 0 holds the column names, and std::stod would throw on "k".
    if (r > 1) {
      EXPECT_LE(std::stod(up.Cell(1, r - 1)), std::stod(up.Cell(1, r)));
    }
  }
}

// The state moves as the operation goes on; a click on a column header is only taken once a
// column operation armed it.
TEST(ColumnOperations, StatesAndFocus) {
  TDataMatrix m = MatrixOf(kSmall);
  TColumnOperations ops(m);
  // No operation is waiting yet, so the click is not taken.
  EXPECT_FALSE(ops.StringGrid1MouseUp(1, 0));
  ops.ListBox1Click(kConstAdd);
  // The state follows the next input expected: 1 a name, 2 a source column, 3 the constant, 0
  // nothing. Other operations skip the steps they do not need.
  EXPECT_EQ(ops.OperationState, 1);
  EXPECT_TRUE(ops.InputVisible);
  EXPECT_EQ(ops.Focus, OperationFocus::Input);
  EXPECT_EQ(ops.Prompt, kPromptColumnName);
  ops.Edit1KeyUp("n");
  EXPECT_EQ(ops.OperationState, 2);
  EXPECT_EQ(ops.Prompt, kPromptSelectColumn);
  // The input box is hidden while a click is expected and comes back for the constant.
  EXPECT_FALSE(ops.InputVisible);
  ops.StringGrid1MouseUp(2, 0);
  EXPECT_EQ(ops.OperationState, 3);
  EXPECT_EQ(ops.FirstColumn, 2);
  EXPECT_EQ(ops.CurrentCol, 2);
  EXPECT_EQ(ops.Prompt, kPromptConstant);
  EXPECT_TRUE(ops.InputVisible);
  // Together with CurrentCol, which the click set to 2, this selects the cell whose text the input
  // box shows once the operation is over.
  ops.CurrentRow = 1;
  ops.Edit1KeyUp("1");
  EXPECT_EQ(ops.OperationState, 0);
  // The text of the current cell, column 2 and row 1, and not the new result 10 + 1 = 11 in column
  // 3.
  EXPECT_EQ(ops.InputText, "10");
  EXPECT_EQ(ops.Focus, OperationFocus::List);
  EXPECT_TRUE(ops.DataChanged);
}

}  // namespace
}  // namespace zx
