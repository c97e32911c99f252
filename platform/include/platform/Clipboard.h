#pragma once
// The system clipboard's plain text and picture. Cores keep text as cp1250 bytes; the Qt
// implementation converts at its edge. Without an installed implementation a process-local
// clipboard is used.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zx {

// A picture on the clipboard: rows from the top, three bytes a pixel in the order red, green,
// blue, no row padding.
struct ClipboardPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const ClipboardPicture&) const = default;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual bool HasText() = 0;
  virtual std::string Text() = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual void Clear() = 0;

  virtual bool HasPicture() = 0;
  // The picture, empty when the clipboard holds none.
  virtual ClipboardPicture Picture() = 0;
  // Replaces the whole content by the picture.
  virtual void SetPicture(const ClipboardPicture& picture) = 0;
  // Text and picture as one content, so neither replaces the other.
  virtual void SetTextAndPicture(std::string_view text, const ClipboardPicture& picture) = 0;

  // Called after every change of the content (also changes made by other programs, where the
  // implementation sees them); an empty function removes it.
  void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }
  // Grows by one at every change of the content (the same changes the handler is told of): a
  // window that must tell later changes from what was there remembers it, and leaves the
  // user's clipboard as it found it.
  std::uint64_t ChangeCount() const { return changes_; }

 protected:
  void NotifyChanged() {
    ++changes_;
    if (changed_) changed_();
  }

 private:
  std::function<void()> changed_;
  std::uint64_t changes_ = 0;
};

// Holds the content in memory; the default clipboard and the one tests use.
class MemoryClipboard : public IClipboard {
 public:
  bool HasText() override { return has_; }
  std::string Text() override { return has_ ? text_ : std::string(); }
  void SetText(std::string_view text) override {
    text_ = text;
    has_ = true;
    picture_ = {};
    NotifyChanged();
  }
  void Clear() override {
    text_.clear();
    has_ = false;
    picture_ = {};
    NotifyChanged();
  }
  bool HasPicture() override { return !picture_.Empty(); }
  ClipboardPicture Picture() override { return picture_; }
  void SetPicture(const ClipboardPicture& picture) override {
    text_.clear();
    has_ = false;
    picture_ = picture;
    NotifyChanged();
  }
  void SetTextAndPicture(std::string_view text, const ClipboardPicture& picture) override {
    text_ = text;
    has_ = true;
    picture_ = picture;
    NotifyChanged();
  }

 private:
  std::string text_;
  bool has_ = false;
  ClipboardPicture picture_;
};

IClipboard& Clipboard();
// Installs an implementation (not owned); nullptr restores the process-local one.
void SetClipboard(IClipboard* clipboard);

}  // namespace zx
