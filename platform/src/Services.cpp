// The process-wide service slots: clipboard, help viewer, busy cursor.
#include "platform/BusyCursor.h"
#include "platform/Clipboard.h"
#include "platform/Help.h"

namespace zx {

namespace {
// Serves while no other clipboard is set, and again after SetClipboard(nullptr).
MemoryClipboard gLocalClipboard;
IClipboard* gClipboard = nullptr;

// Stands in while no viewer is set: requests for help do nothing.
class NoHelp : public IHelpViewer {
 public:
  void HtmlHelp(const std::string&, unsigned, std::int32_t) override {}
};
NoHelp gNoHelp;
IHelpViewer* gHelp = nullptr;
std::string gHelpFile;

BusyCursorHooks gCursorHooks;
// Number of live BusyCursor objects. With two nested, begin runs for the outer one and end when
// the last goes.
int gCursorDepth = 0;
}  // namespace

IClipboard& Clipboard() { return gClipboard ? *gClipboard : gLocalClipboard; }
// The pointer is not owned and must stay valid while it is set.
void SetClipboard(IClipboard* clipboard) { gClipboard = clipboard; }

IHelpViewer& HelpViewer() { return gHelp ? *gHelp : gNoHelp; }
void SetHelpViewer(IHelpViewer* viewer) { gHelp = viewer; }
void SetApplicationHelpFile(std::string helpFile) { gHelpFile = std::move(helpFile); }
const std::string& ApplicationHelpFile() { return gHelpFile; }

void SetBusyCursorHooks(BusyCursorHooks hooks) { gCursorHooks = hooks; }
BusyCursor::BusyCursor() {
  if (gCursorDepth++ == 0 && gCursorHooks.begin) gCursorHooks.begin();
}
BusyCursor::~BusyCursor() {
  if (--gCursorDepth == 0 && gCursorHooks.end) gCursorHooks.end();
}

}  // namespace zx
