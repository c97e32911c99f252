// The drawing program's process: command words, the process list, start and polite end.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/DrawingProgram.h"

namespace zx {
namespace {

namespace fs = std::filesystem;

// Blanks end a word unless they stand inside quotes, and the quotes themselves are dropped, so a
// path with a blank in it stays one argument.
TEST(DrawingProgram, CommandWords) {
  EXPECT_EQ(SplitCommandLine("  wine  \"/opt/ACD Labs/CHEMSK.EXE\" -x "),
            (std::vector<std::string>{"wine", "/opt/ACD Labs/CHEMSK.EXE", "-x"}));
  // A pair of quotes with nothing between still makes a word; blanks alone make none.
  EXPECT_EQ(SplitCommandLine("a \"\" b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitCommandLine("   ").empty());
}

TEST(DrawingProgram, StartedProcessIsFoundAndEnded) {
  // A program of a name no other process has: a copy of sleep.
  const std::string name = "ZxStandIn" + std::to_string(::getpid());
  const fs::path program = fs::path(ZX_TEST_TMP) / name;
  fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
  fs::permissions(program, fs::perms::owner_all);

  DrawingProgram p;
  EXPECT_FALSE(p.Start());  // not set up
  // The quotes keep a temporary path with blanks in one word. The copy sleeps 30 s, well past the
  // polling below, so it is still alive when Terminate is called.
  p.SetCommand("\"" + program.string() + "\" 30");
  EXPECT_EQ(p.ExecutableName(), name);
  EXPECT_FALSE(IsProcessRunning(name));
  ASSERT_TRUE(p.Start());
  bool seen = false;
  // A new process may not show in the list at once, so it is looked for up to 100 times, 20 ms
  // apart, about 2 s. The lower-case name must match too.
  for (int i = 0; i < 100 && !seen; ++i) {
    seen = IsProcessRunning(name) && IsProcessRunning("zxstandin" + std::to_string(::getpid()));
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(seen);
  EXPECT_TRUE(p.StartedRunning());
  p.Terminate();
  EXPECT_FALSE(p.StartedRunning());
  // There is no polling here: the process must be gone from the list by the time Terminate
  // returns.
  EXPECT_FALSE(IsProcessRunning(name));

  DrawingProgram missing;
  missing.SetCommand(program.string() + "-gone");
  // A command whose file does not exist gives an empty name, and an empty name must match no
  // process.
  EXPECT_EQ(missing.ExecutableName(), "");
  EXPECT_FALSE(missing.Start());
  EXPECT_FALSE(IsProcessRunning(""));
  fs::remove(program);
}

}  // namespace
}  // namespace zx
