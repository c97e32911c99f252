#pragma once
// A messages implementation for tests: records every box and dialog and answers from a script.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "platform/Messages.h"

namespace zx {

class ScriptedMessages : public IMessages {
 public:
  struct Box {
    MsgIcon icon;
    std::string text;
    MsgButtons buttons;
    std::string caption;
  };

  // Installs itself for its lifetime and restores the previous implementation afterwards.
  ScriptedMessages();
  ~ScriptedMessages() override;
  ScriptedMessages(const ScriptedMessages&) = delete;
  ScriptedMessages& operator=(const ScriptedMessages&) = delete;

  // Answers for the next boxes, in order; a box without a scripted answer gets its first button.
  void AnswerNext(MsgAnswer answer) { answers_.push_back(answer); }
  // Results for the next file dialogs, in order; an empty optional cancels; none scripted cancels.
  void FileNext(std::optional<std::string> name) { files_.push_back(std::move(name)); }

  // Results for the next font dialogs; an empty optional (or none scripted) cancels.
  void FontNext(std::optional<FontChoice> font) { fonts_.push_back(std::move(font)); }
  const std::vector<FontChoice>& fontDialogs() const { return fontDialogs_; }

  const std::vector<Box>& boxes() const { return boxes_; }
  const std::vector<FileDialogRequest>& dialogs() const { return dialogs_; }
  std::vector<std::string> texts() const;
  void clear() { boxes_.clear(); dialogs_.clear(); }

  MsgAnswer Show(MsgIcon icon, std::string_view text, MsgButtons buttons,
                 std::string_view caption) override;
  std::optional<std::string> OpenFileName(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFileName(const FileDialogRequest& request) override;
  // The next colour dialog's answer (nullopt cancels; none scripted cancels).
  void ColourNext(std::optional<std::uint32_t> colour) { colours_.push_back(colour); }
  std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override {
    colourRequests_.push_back(initial);
    if (colours_.empty()) return std::nullopt;
    const std::optional<std::uint32_t> c = colours_.front();
    colours_.pop_front();
    return c;
  }
  const std::vector<std::uint32_t>& colourRequests() const { return colourRequests_; }
  std::optional<FontChoice> ChooseFont(const FontChoice& start) override;
  // Fonts the next font dialog with an Apply button applies, in order, before it answers.
  void FontApplyNext(const FontChoice& font) { applied_.push_back(font); }
  std::optional<FontChoice> ChooseFontWithApply(
      const FontChoice& start, const std::function<void(const FontChoice&)>& apply) override;

  // The next AVI codec dialog's answer (nullopt cancels; none scripted cancels); each request
  // is kept with the codecs it offered.
  void AviCodecNext(std::optional<AviCodecChoice> choice) { aviCodecs_.push_back(std::move(choice)); }
  struct AviCodecRequest {
    AviCodecChoice start;
    std::vector<AviCodecOffer> offers;
  };
  const std::vector<AviCodecRequest>& aviCodecRequests() const { return aviCodecRequests_; }
  std::optional<AviCodecChoice> ChooseAviCodec(const AviCodecChoice& start,
                                               const std::vector<AviCodecOffer>& offers) override {
    aviCodecRequests_.push_back({start, offers});
    if (aviCodecs_.empty()) return std::nullopt;
    std::optional<AviCodecChoice> c = aviCodecs_.front();
    aviCodecs_.pop_front();
    return c;
  }

 private:
  std::deque<std::optional<AviCodecChoice>> aviCodecs_;
  std::vector<AviCodecRequest> aviCodecRequests_;
  std::deque<std::optional<std::uint32_t>> colours_;
  std::vector<std::uint32_t> colourRequests_;
  std::optional<std::string> NextFile(const FileDialogRequest& request);

  IMessages* previous_;
  std::deque<MsgAnswer> answers_;
  std::deque<std::optional<std::string>> files_;
  std::vector<Box> boxes_;
  std::vector<FileDialogRequest> dialogs_;
  std::deque<std::optional<FontChoice>> fonts_;
  std::vector<FontChoice> fontDialogs_;
  std::deque<FontChoice> applied_;
};

}  // namespace zx
