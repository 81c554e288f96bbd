#include "macos/x11/xtest_key_event_poster.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "macos/x11/x_key_codes.h"
#include "x11/x_connection.h"

namespace kestrin::macos::x11 {
namespace {

// X events take their modifier state from the server's devices, so the source adds no flags.
class XTestEventSource final : public KeyEventSource {
 public:
  std::optional<KeyboardEvent> create_keyboard_event(std::uint16_t key_code, bool key_down) override {
    return KeyboardEvent{key_code, key_down, 0, {}};
  }
};

}  // namespace

XTestKeyEventPoster::XTestKeyEventPoster() = default;
XTestKeyEventPoster::~XTestKeyEventPoster() = default;

std::shared_ptr<KeyEventSource> XTestKeyEventPoster::create_event_source(EventSourceState) {
  std::lock_guard lock(mutex_);
  if (!connection_) {
    auto connection = vqx::x11::Connection::open();
    if (!connection) return nullptr;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(connection->display(), &event_base, &error_base, &major, &minor)) return nullptr;
    connection_ = std::move(connection);
  }
  return std::make_shared<XTestEventSource>();
}

void XTestKeyEventPoster::post(EventTapLocation, const KeyboardEvent& event) {
  std::lock_guard lock(mutex_);
  if (!connection_) return;
  const auto key = x_key_code(event.key_code);
  if (!key) return;
  Display* display = connection_->display();
  connection_->checked([&] { XTestFakeKeyEvent(display, *key, event.key_down ? True : False, CurrentTime); });
}

}  // namespace kestrin::macos::x11
