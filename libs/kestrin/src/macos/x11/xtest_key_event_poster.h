#pragma once

#include <memory>
#include <mutex>

#include "macos/key_event_poster.h"

namespace vqx::x11 {
class Connection;
}

namespace kestrin::macos::x11 {

// Posts key events through the X test extension of the X server of DISPLAY. Events carry no
// user data on X: the server's test devices, which privacy mode leaves enabled, are what sets
// injected input apart. A code without an X key posts nothing, since an invalid key code would
// fail the request. There is no double-click interval to read here.
class XTestKeyEventPoster final : public KeyEventPoster {
 public:
  XTestKeyEventPoster();
  ~XTestKeyEventPoster() override;

  std::optional<double> double_click_interval() override { return std::nullopt; }
  // None without an X server or its test extension.
  std::shared_ptr<KeyEventSource> create_event_source(EventSourceState state) override;
  void post(EventTapLocation location, const KeyboardEvent& event) override;

 private:
  std::mutex mutex_;  // guards the connection, opened by the first source
  std::unique_ptr<vqx::x11::Connection> connection_;
};

}  // namespace kestrin::macos::x11
