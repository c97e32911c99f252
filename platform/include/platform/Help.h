#pragma once
// The help interface: a help file and a context number, as the HTML help call takes them.
#include <cstdint>
#include <string>
#include <string_view>

namespace zx {

constexpr unsigned kHhHelpContext = 15;  // HH_HELP_CONTEXT

class IHelpViewer {
 public:
  virtual ~IHelpViewer() = default;
  virtual void HtmlHelp(const std::string& helpFile, unsigned command, std::int32_t data) = 0;
};

IHelpViewer& HelpViewer();
// Installs an implementation (not owned); nullptr restores the default, which ignores calls.
void SetHelpViewer(IHelpViewer* viewer);

// The application's help file, which HelpHook passes to the viewer.
void SetApplicationHelpFile(std::string helpFile);
const std::string& ApplicationHelpFile();

}  // namespace zx
