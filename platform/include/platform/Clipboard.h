#pragma once
// The system clipboard's plain text. Cores keep text as cp1250 bytes; the Qt implementation
// converts at its edge. Without an installed implementation a process-local clipboard is used.
#include <string>
#include <string_view>

namespace zx {

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual bool HasText() = 0;
  virtual std::string Text() = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual void Clear() = 0;
};

// Holds the text in memory; the default clipboard and the one tests use.
class MemoryClipboard : public IClipboard {
 public:
  bool HasText() override { return has_; }
  std::string Text() override { return has_ ? text_ : std::string(); }
  void SetText(std::string_view text) override { text_ = text; has_ = true; }
  void Clear() override { text_.clear(); has_ = false; }

 private:
  std::string text_;
  bool has_ = false;
};

IClipboard& Clipboard();
// Installs an implementation (not owned); nullptr restores the process-local one.
void SetClipboard(IClipboard* clipboard);

}  // namespace zx
