/*
 * Checks how the date of actualization is cut out of a downloaded page and what the user is then
 * shown. ActualizationDateOf is tested on short texts. RunUpdateNotice is run with FakeUpdate,
 * which replaces the download, the browser and the closing of the program, and with FakeWindow,
 * which records its calls. The scripted answer is set before each run, as the message box takes it
 * during the call.
 */
#include "maincore/UpdateNotice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "FakeWindow.h"
#include "datafiles/DataFile.h"
#include "platform/ScriptedMessages.h"

namespace zx {
namespace {

TEST(ActualizationDate, FoundAfterThePhrase) {
  // The date is cut at "</" within the 17 characters after the phrase and then trimmed: " 1. 10.
  // 2023.</p>" is exactly 17 long. A phrase with nothing after it gives an empty date, while a
  // missing or broken phrase gives nullopt.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"<p>x</p>\r\n<p>Aktualizace Zelvix byla provedena 1. 10. 2023.</p>\r\n",
       "1. 10. 2023."},
      {"Zelvix byla provedena 12. 12. 2024.</b> more", "12. 12. 2024."},
      {"Zelvix byla provedena 1. 1. 2024.\n", "1. 1. 2024."},  // no "</" in the 17
      {"Zelvix byla provedena", ""},
      {"Zelvix byla\nprovedena 1. 10. 2023.</p>", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [page, date] : cases) EXPECT_EQ(ActualizationDateOf(page), date) << page;
}

class FakeUpdate : public IUpdateServices {
 public:
  std::string PageAddress() override { return address; }
  bool Download(const std::string&, const std::string& file) override {
    // Noted before the outcome is known, so the target path can be checked for a failed download
    // too.
    downloaded = file;
    // No page means a failed download; otherwise the text really goes to disk.
    return page && WriteWholeFile(file, *page);
  }
  void OpenPage(const std::string& a) override { opened = a; }
  void CloseMainWindow() override { closed = true; }
  std::string address = "http://127.0.0.1/zuba";
  std::optional<std::string> page;
  std::string downloaded, opened;
  bool closed = false;
};

TEST(UpdateNotice, EveryOutcomeShowsItsMessage) {
  TMainState s;
  s.InstallRoot = std::string(ZX_TEST_TMP) + "/";
  const std::string head = "Last date of actualization: ";
  // The first three cases answer Yes and still open nothing, so the answer counts only when the
  // question was asked.
  const struct {
    const char* name;
    std::string address;
    std::optional<std::string> page;
    MsgAnswer answer;
    std::string message;
    bool opened;
  } cases[] = {
      {"no address", "", "x", MsgAnswer::Yes, "Connection is not possible", false},
      {"download fails", "http://127.0.0.1/zuba", std::nullopt, MsgAnswer::Yes,
       "Error in loading of InfoFile", false},
      {"no phrase", "http://127.0.0.1/zuba", "<html>nothing</html>", MsgAnswer::Yes,
       "Error on Zuba page", false},
      {"latest", "http://127.0.0.1/zuba", "Zelvix byla provedena 1. 10. 2023.</p>",
       MsgAnswer::Ok,
       head + "1. 10. 2023.\rYour date of actualization:  1. 10. 2023.\r\rYou have the latest "
              "version of Zelvix",
       false},
      {"newer, no", "http://127.0.0.1/zuba", "Zelvix byla provedena 2. 2. 2025.</p>",
       MsgAnswer::No,
       head + "2. 2. 2025.\rYour date of actualization:  1. 10. 2023.\r\rConnect to Zuba page "
              "for actualization? ",
       false},
      {"newer, yes", "http://127.0.0.1/zuba", "Zelvix byla provedena 2. 2. 2025.</p>",
       MsgAnswer::Yes, "", true},
  };
  for (const auto& c : cases) {
    ScriptedMessages messages;
    messages.AnswerNext(c.answer);
    FakeUpdate services;
    services.address = c.address;
    services.page = c.page;
    FakeWindow w;
    RunUpdateNotice(s, w, services);
    ASSERT_EQ(messages.boxes().size(), 1u) << c.name;
    // The last case leaves its text empty because the question is already compared in the case
    // before it.
    if (!c.message.empty()) {
      EXPECT_EQ(messages.boxes()[0].text, c.message) << c.name;
    }
    // Opening the page and closing the main window go together, and only Yes to the question leads
    // to them.
    EXPECT_EQ(services.opened.empty(), !c.opened) << c.name;
    EXPECT_EQ(services.closed, c.opened) << c.name;
    if (!c.address.empty()) {
      EXPECT_EQ(services.downloaded, s.InstallRoot + "ZubaInfo.txt");
      // The window is hidden and shown again in this order, also when the download fails.
      EXPECT_EQ(w.calls, (std::vector<std::string>{"HideForTool", "ShowAfterTool"})) << c.name;
    }
  }
}

}  // namespace
}  // namespace zx
