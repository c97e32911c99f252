#pragma once
// The hourglass cursor for the length of a scope. The Qt layer installs the hooks.

namespace zx {

struct BusyCursorHooks {
  void (*begin)() = nullptr;
  void (*end)() = nullptr;
};

void SetBusyCursorHooks(BusyCursorHooks hooks);

class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace zx
