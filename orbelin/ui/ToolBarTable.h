#pragma once
// The map of the viewer's tool bar: every button with its hint, help context, kind and state
// after creation, in the order of the bar.
#include <vector>

namespace zx {

struct ToolButtonEntry {
  int number;
  const char* hint;  // UTF-8
  int helpContext;
  bool check;
  bool down;
  bool enabled;
  const char* glyph;  // the short text of the button's picture
};

const std::vector<ToolButtonEntry>& ViewerToolButtons();

}  // namespace zx
