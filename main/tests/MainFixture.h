/*
 * Gives each test a fresh installation folder and options whose settings live in memory and whose
 * services do nothing or merely record. The options hold pointers to the fixture's own members, so
 * the fixture is declared before the window and must outlive it. A test that needs another start
 * changes the files or the options after the fixture is built and before the window is.
 */
#pragma once
// An installation root in the test's scratch folder and the main window's options on it.
#include <filesystem>
#include <string>
#include <vector>

#include "maincore/Startup.h"
#include "mainui/TCMain.h"
#include "platform/SettingsStore.h"

namespace zx {

class NullResults : public IResultsServices {
 public:
  void VyslMan(const std::string&, const std::string&, const std::string&) override {}
  void VysTisk(const std::string&, const std::string&, const std::string&) override {}
  bool StartProgram(const ProgramStart&) override { return true; }
  std::string TextEditor() override { return "true"; }
};

class NullUpdate : public IUpdateServices {
 public:
  std::string PageAddress() override { return {}; }
  bool Download(const std::string&, const std::string&) override { return false; }
  void OpenPage(const std::string&) override {}
  void CloseMainWindow() override {}
};

class NullData : public IDataServices {
 public:
  void VysTisk(const std::string&, const std::string&, const std::string& file) override {
    printed.push_back(file);
  }
  std::string Today() override { return "2026-12-19"; }
  std::string Now() override { return "10:20:30"; }
  std::vector<std::string> printed;
};

struct MainFixture {
  explicit MainFixture(const std::string& name) {
    namespace fs = std::filesystem;
    root = fs::path(ZX_TEST_TMP) / name;
    // Removal comes first because copy_file throws when its target exists. The name must be unique
    // among the tests, or one would wipe the folder another is using.
    fs::remove_all(root);
    fs::create_directories(root / "Data");
    const fs::path install = fs::path(ZX_SOURCE_ROOT) / "install";
    fs::copy(install / "ExeC", root / "ExeC", fs::copy_options::recursive);
    fs::copy_file(install / "OpenScreen.mol", root / "OpenScreen.mol");
    fs::copy_file(fs::path(ZX_TEST_DATA) / "PeriodicTable.txt", root / "PeriodicTable.txt");
    // The closing slash matters, since file names are appended straight to this text.
    const std::string r = root.string() + "/";
    settings.WriteString(kProgramKey, "ExeC", r);
    settings.WriteString(kProgramKey, "Data", r);
    options.settings = &settings;
    options.currentDir = r;
    options.printerInstalled = false;
    options.results = &results;
    options.update = &update;
    options.data = &data;
    options.processorMHz = 2000;
  }
  std::string Root() const { return root.string() + "/"; }

  std::filesystem::path root;
  MemorySettingsStore settings;
  NullResults results;
  NullUpdate update;
  NullData data;
  TCMain::Options options;
};

}  // namespace zx
