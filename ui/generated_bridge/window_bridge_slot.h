#pragma once

namespace marovane::bridge {

class BridgeRuntime;

// The place in a window's context that holds the window's bridge runtime. A window (one UI
// engine instance) owns exactly one slot, and a slot takes one runtime at a time: building a
// second runtime in it fails and leaves the first in place. Windows are separate slots, so
// several windows of one process each have their own runtime.
class WindowBridgeSlot {
 public:
  WindowBridgeSlot() = default;
  WindowBridgeSlot(const WindowBridgeSlot&) = delete;
  WindowBridgeSlot& operator=(const WindowBridgeSlot&) = delete;

  BridgeRuntime* runtime() const { return runtime_; }

 private:
  friend class BridgeRuntime;
  BridgeRuntime* runtime_ = nullptr;
};

}  // namespace marovane::bridge
