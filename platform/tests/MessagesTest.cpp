/*
 * Checks that boxes and file dialogs can be answered from a script, and that RunGuarded turns a
 * thrown error into a box. A ScriptedMessages puts itself behind Messages() for as long as it
 * lives, so code under test reaches it without being handed it, and it records what was shown.
 */
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/ScriptedMessages.h"

namespace zx {
namespace {

TEST(ScriptedMessages, RecordsBoxesAndAnswersFromScript) {
  ScriptedMessages script;
  script.AnswerNext(MsgAnswer::No);
  EXPECT_FALSE(AskYesNo("Save changes?"));
  EXPECT_TRUE(AskYesNo("Again?"));  // unscripted: first button
  ShowError("bad");
  ASSERT_EQ(script.boxes().size(), 3u);
  EXPECT_EQ(script.boxes()[2].icon, MsgIcon::Error);
  EXPECT_EQ(script.texts()[0], "Save changes?");

  script.FileNext(std::string("/tmp/a.dat"));
  EXPECT_EQ(Messages().OpenFileName({}).value(), "/tmp/a.dat");
  // The one scripted name is used up, so this dialog counts as cancelled, yet it is still
  // recorded.
  EXPECT_FALSE(Messages().SaveFileName({}).has_value());
  EXPECT_EQ(script.dialogs().size(), 2u);
}

TEST(ScriptedMessages, RestoresPreviousImplementation) {
  IMessages* outer = &Messages();
  {
    ScriptedMessages script;
    EXPECT_EQ(&Messages(), &script);
  }
  EXPECT_EQ(&Messages(), outer);
}

TEST(RunGuarded, ShowsTheErrorAndEndsTheCommand) {
  ScriptedMessages script;
  bool after = false;
  EXPECT_FALSE(RunGuarded([&] {
    throw FloatConversionError("x");
    after = true;
  }));
  // The throw leaves the command at once; the false result tells the caller that it did not
  // finish.
  EXPECT_FALSE(after);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "'x' is not a valid floating point value");
  EXPECT_TRUE(RunGuarded([] {}));
}

}  // namespace
}  // namespace zx
