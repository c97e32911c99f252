/*
 * Sends message boxes, file dialogs and font dialogs through one replaceable handler. Messages()
 * gives the installed handler, or a fallback that prints to stderr and answers with the first
 * button, and the free functions go through it. ScriptedMessages puts itself in that slot while it
 * lives, records what it is asked and answers from queues filled beforehand. The slot is a plain
 * global pointer: it owns nothing and has no lock.
 */
#include "platform/Messages.h"

#include <cstdio>

#include "platform/ScriptedMessages.h"

namespace zx {

namespace {

// The affirmative answer of a button set: YesNoCancel gives Yes, OkCancel gives Ok.
MsgAnswer FirstButton(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
    case MsgButtons::Yes: return MsgAnswer::Yes;
  }
  return MsgAnswer::Ok;
}

// With this fallback AskYesNo returns true, so OfferToSave goes on to call save. File dialogs
// behave as if cancelled.
class StderrMessages : public IMessages {
 public:
  MsgAnswer Show(MsgIcon, std::string_view text, MsgButtons buttons, std::string_view) override {
    // A string_view need not end in a zero byte, so the length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    return FirstButton(buttons);
  }
  std::optional<std::string> OpenFileName(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> SaveFileName(const FileDialogRequest&) override { return {}; }
};

StderrMessages gStderr;
IMessages* gMessages = nullptr;

}  // namespace

IMessages& Messages() { return gMessages ? *gMessages : gStderr; }
// The handler must outlive its time in the slot; null brings the stderr fallback back.
void SetMessages(IMessages* messages) { gMessages = messages; }

void ShowError(std::string_view text) { Messages().Show(MsgIcon::Error, text, MsgButtons::Ok, {}); }
void ShowWarning(std::string_view text) {
  Messages().Show(MsgIcon::Warning, text, MsgButtons::Ok, {});
}
void ShowInformation(std::string_view text) {
  Messages().Show(MsgIcon::Information, text, MsgButtons::Ok, {});
}
void ShowMessage(std::string_view text) { Messages().Show(MsgIcon::None, text, MsgButtons::Ok, {}); }
bool AskYesNo(std::string_view text, MsgIcon icon) {
  return Messages().Show(icon, text, MsgButtons::YesNo, {}) == MsgAnswer::Yes;
}

// True if the question was declined or save succeeded; save runs only after a Yes.
bool OfferToSave(std::string_view question, const std::function<bool()>& save) {
  return !AskYesNo(question) || save();
}

std::optional<FontChoice> ChooseFont(const FontChoice& start) {
  return Messages().ChooseFont(start);
}
std::optional<FontChoice> ChooseFont(const FontChoice& start,
                                     const std::function<void(const FontChoice&)>& apply) {
  return Messages().ChooseFontWithApply(start, apply);
}

// Remembers the handler it replaces, so instances can be nested; they must be destroyed in reverse
// order for the slot to be restored rightly.
ScriptedMessages::ScriptedMessages() : previous_(gMessages) { SetMessages(this); }
ScriptedMessages::~ScriptedMessages() { SetMessages(previous_); }

std::vector<std::string> ScriptedMessages::texts() const {
  std::vector<std::string> out;
  for (const auto& b : boxes_) out.push_back(b.text);
  return out;
}

MsgAnswer ScriptedMessages::Show(MsgIcon icon, std::string_view text, MsgButtons buttons,
                                 std::string_view caption) {
  // Recorded before the answer is chosen, so a box is listed even when no answer was queued. The
  // texts are copied because the views may not outlive the call.
  boxes_.push_back({icon, std::string(text), buttons, std::string(caption)});
  if (answers_.empty()) return FirstButton(buttons);
  MsgAnswer a = answers_.front();
  answers_.pop_front();
  return a;
}

// Open and save dialogs draw from the same queue, so files must be queued in the order the dialogs
// appear. An empty queue means cancelled.
std::optional<std::string> ScriptedMessages::NextFile(const FileDialogRequest& request) {
  dialogs_.push_back(request);
  if (files_.empty()) return std::nullopt;
  auto f = files_.front();
  files_.pop_front();
  return f;
}

std::optional<std::string> ScriptedMessages::OpenFileName(const FileDialogRequest& request) {
  return NextFile(request);
}
std::optional<std::string> ScriptedMessages::SaveFileName(const FileDialogRequest& request) {
  return NextFile(request);
}

std::optional<FontChoice> ScriptedMessages::ChooseFontWithApply(
    const FontChoice& start, const std::function<void(const FontChoice&)>& apply) {
  std::deque<FontChoice> applied;
  // The queue is emptied before apply runs, so fonts that apply might queue don't disturb this
  // loop.
  applied.swap(applied_);
  for (const FontChoice& font : applied) apply(font);
  return ChooseFont(start);
}

// Records the starting font, then gives the next queued one; an empty queue counts as a cancelled
// dialog.
std::optional<FontChoice> ScriptedMessages::ChooseFont(const FontChoice& start) {
  fontDialogs_.push_back(start);
  if (fonts_.empty()) return std::nullopt;
  auto font = std::move(fonts_.front());
  fonts_.pop_front();
  return font;
}

}  // namespace zx
