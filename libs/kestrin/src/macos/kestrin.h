#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "key/kestrin_key.h"
#include "macos/key_event_poster.h"
#include "macos/keyboard_layout_source.h"
#include "macos/layout_map.h"

// Keyboard injection on macOS: a key becomes a virtual key code (a character through the
// current keyboard layout) and a synthetic key event that carries the injection mark.
namespace kestrin::macos {

// Marks the event as injected and posts it into the system's event stream. Unless the
// injector keeps the source's flags, the event gets the injector's flags; F11 (103) keeps the
// source's flags when the injector has none to give.
void post_keyboard_event(KeyEventPoster& poster, std::uint64_t flags, bool keep_flags, KeyboardEvent event,
                         std::uint16_t key_code);

// Not shared by itself: its owner serialises the calls.
class Kestrin {
 public:
  // Reads the double-click interval and makes the event source (none when that fails).
  Kestrin(KeyEventPoster& poster, KeyboardLayoutSource& layouts);

  // Posts one key-up for the key; failures are reported to the log, throttled.
  void key_up(const KestrinKey& key);

  // The key's virtual key code, kNoKeyCode when it has none.
  std::uint16_t key_to_keycode(const KestrinKey& key);
  // The code of the key that types the character on the current layout; may build and keep
  // the layout's map.
  std::uint16_t layout_key_code(char32_t character);

  std::uint32_t double_click_interval_ms() const { return double_click_interval_ms_; }

  // Back to the process's first report of each failure (for tests).
  static void reset_report_throttles();

 private:
  KeyEventPoster& poster_;
  KeyboardLayoutSource& layouts_;
  std::uint32_t double_click_interval_ms_ = 500;
  std::shared_ptr<KeyEventSource> source_;
  std::uint64_t flags_ = 0;
  bool keep_flags_ = false;
  // One map per input-source ID, never refreshed.
  std::map<std::string, LayoutMap> layout_maps_;
};

}  // namespace kestrin::macos
