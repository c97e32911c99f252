// The view handed to the presentation: the description written line for line, the picture in
// the presentation folder, the composer and page editor called as the user answers.
#include <QImage>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "ViewerTestUtil.h"
#include "platform/qt/PagePrinter.h"

namespace zx {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Compares what the viewer hands over with a full list of expected lines, and records the calls it
// makes to the composer and the page editor. Lines splits the description, and Expected1890 builds
// the list to hold against it. The recorders stand in for the two entry points and append their
// arguments to gCalls, while gSaved is the composer's answer. Both are shared by the tests, so
// gCalls is cleared, and gSaved set where the answer matters, before button 7 is pressed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "line without CR LF at " << at;
    // The expectation above does not stop the loop. Without this break, npos + 2 would wrap round
    // to 1 and the loop would start over without end.
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// The description of the 300 dpi print square (side 1890) as the hand-off must write it.
std::vector<std::string> Expected1890(const std::string& fileName) {
  std::vector<std::string> e = {"From Plot " + fileName,
                                "1", "0", "0", "0", "1",          // counts
                                "0", "1890", "0", "100",          // x range, frame
                                "0", "1890", "0", "100",          // y range, frame
                                "16777215", "16777215", "16777215", "0", "0", "2",
                                "0", "100", "0", "100", "16777215",
                                "60", "40", "60", "40",           // inner rectangle
                                "5", "5", "False", "False", "0", "0", "3", "3", "8", "0",
                                "Arial", "Rezerva", "Rezerva", "Rezerva"};
  // Counts the fixed head by itself, so a line lost in the table is reported here and not as a
  // shift of all that follows.
  EXPECT_EQ(e.size(), 43u);
  auto add = [&e](std::initializer_list<std::string> lines) { e.insert(e.end(), lines); };
  // Blank lines count in the comparison like the others, so the numbers given to this helper are
  // part of the format.
  auto empty = [&e](int n) { e.insert(e.end(), static_cast<std::size_t>(n), std::string()); };
  // 945 is half of 1890, so this list holds for that side only.
  add({"17", "2", "", "1", "945", "945", "Horni", "1890", "1890", "Nepruhled", "100", "100", "0",
       "0", "0", "128", "128", "0", "False"});
  add({"7", "3", "1", "", "", "1", "5", "3", "1"});
  empty(7);
  add({"12", "4"});
  empty(36);
  add({"15", "1"});
  add({"11", "21"});
  empty(220);
  // The number is compared as text, down to its fifteenth significant digit. The three pieces of
  // rich text below join into a single line.
  add({"7", "2", "", "1", "1680", "-99.4736842105263",
       "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fcharset238"
       "{\\*\\fname Arial;}Arial CE;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1029\\pard"
       "\\plain\\f0\\fs20 3Z-Iderodizo\\par }",
       "#Konec#", "1", ""});
  return e;
}

TEST(ViewerPresentation, DescriptionOfThePrintSquareLineForLine) {
  const std::vector<std::string> got = Lines(ViewerPresentationText("benzene.mol", 1890));
  const std::vector<std::string> want = Expected1890("benzene.mol");
  // Must stop on a difference, since the loop indexes both lists by the length of one.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  // Tests the expected list itself: the rich text is followed by three more lines, hence the 4.
  EXPECT_EQ(want[want.size() - 4].size(), 179u);  // the rich text
}

// The composer and page editor calls, with the composer's answer.
struct Call {
  std::string entry, root, folder, other;
  int side = 0, format = 0, picture = 0;
  // -1 marks an argument the call does not have, so a recorded 0 is known to have been passed.
  int deleteOld = -1, ready = -1, print = -1;
};
std::vector<Call> gCalls;
std::uint8_t gSaved = 1;

// The answer goes back through the last reference; 0 there must keep the page editor from being
// called.
void RecordPresPict(ShortString&, ShortString& root, ShortString& folder, std::int32_t side,
                    std::uint8_t format, std::uint8_t& picture, std::uint8_t& saved) {
  gCalls.push_back({"PresPict", root.str(), folder.str(), "", side, format, picture});
  saved = gSaved;
}

void RecordPresent(ShortString&, ShortString& root, ShortString& results, ShortString& folder,
                   std::uint8_t deleteOld, std::uint8_t ready, std::uint8_t print) {
  // The results folder goes into the field named other, and zeros fill the three values that only
  // the composer receives.
  gCalls.push_back({"Present", root.str(), folder.str(), results.str(), 0, 0, 0, deleteOld, ready,
                    print});
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps each CR LF as it was written, which the comparison with the description
  // relies on.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The print square of a 300 dpi printer: side 1890.
struct Printer300 {
  QtPagePrinter printer{QStringLiteral(ZX_TEST_TMP "/hand-off.pdf"), 300};
  Printer300() { SetPagePrinter(&printer); }
  // The body runs before the member is destroyed, so the registered pointer is withdrawn while the
  // printer still exists.
  ~Printer300() { SetPagePrinter(nullptr); }
};

TEST(ViewerPresentation, HandOffCallsThePageEditorOnlyAfterASave) {
  // Declared before the viewer and therefore destroyed after it, so the printer stays registered
  // for the viewer's whole life.
  Printer300 printer;
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("benzene.mol")));
  ASSERT_TRUE(v.w.ToolButton(7)->isEnabled());
  v.w.PresPictEntry = &RecordPresPict;
  v.w.PresentEntry = &RecordPresent;
  v.w.PresentationFolder = "PresentationCalls";  // tests run side by side
  const std::string folder = std::string(ZX_TEST_TMP "/Data/PresentationCalls/");
  for (const std::uint8_t saved : {std::uint8_t{1}, std::uint8_t{0}}) {
    SCOPED_TRACE(saved);
    gCalls.clear();
    gSaved = saved;
    // Clears the first round's files, so the ones read below must come from this press.
    fs::remove_all(folder);
    v.Press(7);
    EXPECT_TRUE(v.w.AcceptClipboard);
    EXPECT_EQ(v.w.PictureSide, 1890);
    const QImage picture(QString::fromStdString(folder + "IntPresent1.bmp"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), picture.height());
    EXPECT_EQ(ReadAll(folder + "IntPresent.prs"),
              ViewerPresentationText(v.w.CurrentFileName, 1890));
    // One call when the composer reports no save, two when it does; a wrong count stops the test
    // before the entries are indexed.
    ASSERT_EQ(gCalls.size(), saved ? 2u : 1u);
    EXPECT_EQ(gCalls[0].entry, "PresPict");
    EXPECT_EQ(gCalls[0].root, ZX_TEST_TMP "/");
    EXPECT_EQ(gCalls[0].folder, "PresentationCalls");
    // The composer's side differs from the description's, 2244 against 1890, so neither can
    // replace the other.
    EXPECT_EQ(gCalls[0].side, 2244);
    EXPECT_EQ(gCalls[0].format, 6);
    EXPECT_EQ(gCalls[0].picture, 1);
    if (saved) {
      EXPECT_EQ(gCalls[1].entry, "Present");
      EXPECT_EQ(gCalls[1].other, "Results");
      EXPECT_EQ(gCalls[1].folder, "PresentationCalls");
      EXPECT_EQ(gCalls[1].deleteOld, 0);
      EXPECT_EQ(gCalls[1].ready, 1);
      EXPECT_EQ(gCalls[1].print, 1);
    }
  }
}

TEST(ViewerPresentation, FilesThatCannotBeWrittenStartNothing) {
  Printer300 printer;
  Viewer v;
  ASSERT_TRUE(v.w.OpenMoleculeFile(Data("benzene.mol")));
  v.w.PresPictEntry = &RecordPresPict;
  v.w.PresentEntry = &RecordPresent;
  v.w.PresentationFolder = "PresentationBlocked";
  const fs::path folder = fs::path(ZX_TEST_TMP "/Data/PresentationBlocked");
  struct Case {
    const char* what;
    fs::path blocked;  // a file or a non-empty folder where the hand-off writes
    bool asFolder;
  };
  // In the first case a plain file takes the folder's name, so the folder cannot be made. In the
  // second the folder is there, but a directory takes the description's name.
  const Case cases[] = {{"no folder for the picture", folder, false},
                        {"no description file", folder / "IntPresent.prs", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves a file under this name, which would keep the second from creating its
    // folders.
    fs::remove_all(folder);
    fs::create_directories(c.blocked.parent_path());
    if (c.asFolder) {
      fs::create_directories(c.blocked);
      // With a file inside, the directory cannot be removed as an empty one either.
      std::ofstream((c.blocked / "x").string()) << "x";
    } else {
      std::ofstream(c.blocked.string()) << "not a folder";
    }
    gCalls.clear();
    v.messages.clear();
    v.Press(7);
    // Neither entry point may run on a half-written hand-off.
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(v.w.AcceptClipboard);
    ASSERT_EQ(v.messages.texts().size(), 1u);
    // The message must name the very path that was blocked: the folder in the first case, the
    // description file in the second.
    EXPECT_NE(v.messages.texts().back().find("Cannot create file " + c.blocked.string()),
              std::string::npos)
        << v.messages.texts().back();
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zx
