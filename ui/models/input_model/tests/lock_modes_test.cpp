// The lock modes of a window's keys, read from the X server once and again only after it reported
// a change of its keyboard indicators.

#include <gtest/gtest.h>

#include "models/input_model/keyboard_window_state.h"

// Last: the X headers' macros would clash with the names above.
#include <X11/XKBlib.h>
#include <X11/extensions/XKBproto.h>

namespace marovane::ui::testing {
namespace {

// The server's report of a change of its keyboard indicators, and only that, makes the next key
// read the lock modes afresh.
TEST(XkbLockModes, AnIndicatorChangeOfTheServerMakesTheNextReadAskIt) {
  constexpr int kXkbEvents = 85;
  struct Case {
    const char* what;
    QByteArray eventType;
    std::uint8_t responseType;
    std::uint8_t xkbType;
    int reads;  // after the event and two more reads
  };
  const Case cases[] = {
      {"indicator state notify", "xcb_generic_event_t", kXkbEvents, XkbIndicatorStateNotify, 2},
      {"the same, sent by a client", "xcb_generic_event_t", kXkbEvents | 0x80, XkbIndicatorStateNotify, 2},
      {"another XKB event", "xcb_generic_event_t", kXkbEvents, XkbStateNotify, 1},
      {"another extension's event", "xcb_generic_event_t", kXkbEvents + 1, XkbIndicatorStateNotify, 1},
      {"another platform's event", "windows_generic_MSG", kXkbEvents, XkbIndicatorStateNotify, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int reads = 0;
    XkbLockModes locks(kXkbEvents, [&] { return ++reads == 1 ? 0 : kNumLockBit; });
    EXPECT_EQ(locks.lockModes(), 0);
    xkbAnyEvent event{};
    event.type = c.responseType;
    event.xkbType = c.xkbType;
    EXPECT_FALSE(locks.nativeEventFilter(c.eventType, &event, nullptr)) << "the event goes on to Qt";
    locks.lockModes();
    EXPECT_EQ(locks.lockModes(), c.reads == 2 ? kNumLockBit : 0);
    EXPECT_EQ(reads, c.reads);
  }
}

}  // namespace
}  // namespace marovane::ui::testing
