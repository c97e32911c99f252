#pragma once
// The Qt side of the main window's services: the results lister and printer of Listora, the
// text editor, the update notice's download and the help key.
#include <QObject>

#include <string>

#include "maincore/DataMenu.h"
#include "maincore/ResultsMenu.h"
#include "maincore/UpdateNotice.h"
#include "platform/SettingsStore.h"

class QApplication;
class QWidget;

namespace zx {

// At least one printer is installed.
bool PrinterInstalled();

class QtResultsServices : public IResultsServices {
 public:
  explicit QtResultsServices(ISettingsStore& settings) : settings_(settings) {}
  void VyslMan(const std::string& helpFile, const std::string& dataRoot,
               const std::string& fileName) override;
  void VysTisk(const std::string& helpFile, const std::string& dataRoot,
               const std::string& fileName) override;
  // QProcess::startDetached with the argument list; no shell is involved.
  bool StartProgram(const ProgramStart& start) override;
  // The "TextEditor" setting, else "xdg-open" (the desktop's handler for text files).
  std::string TextEditor() override;

 private:
  ISettingsStore& settings_;
};

class QtDataServices : public IDataServices {
 public:
  void VysTisk(const std::string& helpFile, const std::string& dataRoot,
               const std::string& fileName) override;
  // The user's short date and long time formats.
  std::string Today() override;
  std::string Now() override;
};

class QtUpdateServices : public IUpdateServices {
 public:
  explicit QtUpdateServices(ISettingsStore& settings) : settings_(settings) {}
  void SetMainWindow(QWidget* window) { window_ = window; }
  // The "UpdatePage" setting; empty by default.
  std::string PageAddress() override;
  // HTTP or HTTPS only; gives up after `timeoutMs`.
  bool Download(const std::string& address, const std::string& file) override;
  void OpenPage(const std::string& address) override;
  void CloseMainWindow() override;
  int timeoutMs = 15000;

 private:
  ISettingsStore& settings_;
  QWidget* window_ = nullptr;
};

// F1 in any window of the program goes to HelpHook with the help context of the control (the
// nearest widget, or the highlighted menu entry, with a "helpContext" property).
class HelpKeyFilter : public QObject {
 public:
  using QObject::QObject;
  static int ContextOf(QObject* target);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the help key for the whole application from the first window on.
void InstallHelpHook(QApplication& app);

}  // namespace zx
