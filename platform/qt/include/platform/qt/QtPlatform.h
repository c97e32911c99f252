#pragma once
// Qt implementations of the platform interfaces.
#include <QPointer>
#include <QString>
#include <QTextBrowser>

#include <memory>
#include <string_view>

#include "platform/Clipboard.h"
#include "platform/Help.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"

class QWidget;
class QTextBrowser;

namespace zx {

QString FromCp1250(std::string_view bytes);
std::string ToCp1250(const QString& text);

// The height of the primary screen in pixels; 600 when there is none.
int PrimaryScreenHeight();

class QtMessages : public IMessages {
 public:
  MsgAnswer Show(MsgIcon icon, std::string_view text, MsgButtons buttons,
                 std::string_view caption) override;
  std::optional<std::string> OpenFileName(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFileName(const FileDialogRequest& request) override;
  std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override;
  std::optional<FontChoice> ChooseFont(const FontChoice& start) override;
  std::optional<FontChoice> ChooseFontWithApply(
      const FontChoice& start, const std::function<void(const FontChoice&)>& apply) override;
};

class QtClipboard : public IClipboard {
 public:
  bool HasText() override;
  std::string Text() override;
  void SetText(std::string_view text) override;
  void Clear() override;
  bool HasPicture() override;
  ClipboardPicture Picture() override;
  void SetPicture(const ClipboardPicture& picture) override;
  void SetTextAndPicture(std::string_view text, const ClipboardPicture& picture) override;
  // Forwards the application clipboard's change signal to the change handler (once per
  // application clipboard).
  void Connect();

 private:
  QPointer<QObject> connected_;
};

// "\Software\<organisation>\<application>[\<group>...]" maps to QSettings(organisation,
// application) and its groups; "\Software\<organisation>" to the organisation-wide file.
// The empty value name is stored as "Default".
class QtSettingsStore : public ISettingsStore {
 public:
  bool KeyExists(std::string_view key) override;
  bool CreateKey(std::string_view key) override;
  std::optional<std::string> ReadString(std::string_view key, std::string_view name) override;
  bool WriteString(std::string_view key, std::string_view name, std::string_view value) override;
};

// Shows our own HTML help: for the help file ".../ExeC/Zelvix.chm" and context N the page
// ".../ExeC/help/N.html" (or "index.html" when there is no page for N) in a help window. The
// window is owned by the window the help was asked from (the modal one, when there is one), so
// it stands above it and takes input while it is open; Esc closes it.
class QtHelpViewer : public IHelpViewer {
 public:
  QtHelpViewer();
  ~QtHelpViewer() override;
  void HtmlHelp(const std::string& helpFile, unsigned command, std::int32_t data) override;
  // The page the last call showed (empty when none was found).
  QString lastPage() const { return lastPage_; }
  QWidget* window() const;

 private:
  QPointer<QTextBrowser> browser_;  // gone with the window that owned it
  QString lastPage_;
};

// The help page for a help file and context; empty when neither it nor index.html exists.
QString HelpPageFor(const std::string& helpFile, std::int32_t context);

// Installs the Qt messages, clipboard, help viewer and busy cursor for the process (for the
// library that calls it, in a tool library with platform services of its own). Calling it
// again installs them again; the help viewer is made once.
void InstallQtPlatform();
// The first call installs them; later calls leave the services as they are. A tool library,
// which links its own copy of the platform, installs its services so once.
void InstallQtPlatformOnce();

}  // namespace zx
