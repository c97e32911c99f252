#pragma once
// Message boxes and file dialogs. Cores call the functions below; the program installs the
// Qt implementation, tests install ScriptedMessages so that no box ever blocks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zx {

enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, Yes };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
  std::string title;
  std::string initialDir;
  std::string fileName;
  // Filter in the form "Data files (*.dat)|*.dat|All files (*.*)|*.*".
  std::string filter;
  int filterIndex = 0;     // 1-based filter shown first; 0 keeps the first
  std::string defaultExt;  // added to a name typed without one: ".dat" or "*.dat"
  // Save dialogs: told when the user picks another file type, with the filter's 1-based index
  // and the name in the file-name box (no folder); a name it returns goes into the box.
  std::function<std::optional<std::string>(int filterIndex, const std::string& fileName)>
      typeChanged;
};

// A font as the font dialog shows and returns it.
struct FontChoice {
  std::string name = "Arial";  // cp1250
  int size = 12;               // points
  std::int32_t colour = 0;     // Windows colour value
  bool bold = false, italic = false, underline = false, strikeOut = false;
  bool operator==(const FontChoice&) const = default;
};

class IMessages {
 public:
  virtual ~IMessages() = default;
  virtual MsgAnswer Show(MsgIcon icon, std::string_view text, MsgButtons buttons,
                         std::string_view caption) = 0;
  virtual std::optional<std::string> OpenFileName(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFileName(const FileDialogRequest& request) = 0;
  // The colour dialog preset with a colour value (red in the low byte); nullopt on cancel.
  virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) {
    (void)initial;
    return std::nullopt;
  }
  // The font dialog from a starting font; nothing when cancelled (the default).
  virtual std::optional<FontChoice> ChooseFont(const FontChoice& start) {
    (void)start;
    return std::nullopt;
  }
  // The font dialog with an Apply button that hands the dialog's font to apply each time it is
  // pressed; without an Apply button of its own it is the plain font dialog.
  virtual std::optional<FontChoice> ChooseFontWithApply(
      const FontChoice& start, const std::function<void(const FontChoice&)>& apply) {
    (void)apply;
    return ChooseFont(start);
  }
};

// The installed implementation; without one, boxes are written to stderr and answered with
// their first button, and file dialogs are cancelled.
IMessages& Messages();
// Installs an implementation (not owned); nullptr restores the default.
void SetMessages(IMessages* messages);

void ShowError(std::string_view text);
void ShowWarning(std::string_view text);
void ShowInformation(std::string_view text);
// A plain message box without an icon.
void ShowMessage(std::string_view text);
// A Yes/No question; true for Yes.
bool AskYesNo(std::string_view text, MsgIcon icon = MsgIcon::Question);
// The offer to save before unsaved work is dropped (a close, another file, a new document):
// asks the Yes/No question and on Yes runs save, which returns false when its file dialog was
// cancelled or the file could not be written. True when the work may go: No, or Yes and saved;
// false when it must stay, and with it whatever was about to drop it (a close is cancelled).
bool OfferToSave(std::string_view question, const std::function<bool()>& save);
std::optional<FontChoice> ChooseFont(const FontChoice& start);
std::optional<FontChoice> ChooseFont(const FontChoice& start,
                                     const std::function<void(const FontChoice&)>& apply);

}  // namespace zx
