#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

// What keyboard injection needs of the system's event services: an event source, keyboard
// events made from it and the post of an event into the system's event stream. The fields and
// flags of an event are plain values here; setting them is injection's own work, only making,
// posting and the double-click interval go through the layer.
namespace kestrin::macos {

// The integer event field that carries the poster's own mark, and the mark that injected
// events carry, so that the input blocking of privacy mode lets them through.
inline constexpr int kEventSourceUserData = 42;
inline constexpr std::int64_t kInjectedEventMark = 100;

// The event state an event source draws its modifier flags from.
enum class EventSourceState : int {
  CombinedSession = 0,
  HidSystem = 1,
};

// Where an event enters the system's event stream.
enum class EventTapLocation : int {
  Hid = 0,
  Session = 1,
};

struct KeyboardEvent {
  std::uint16_t key_code = 0;
  bool key_down = false;
  std::uint64_t flags = 0;                            // modifier flags
  std::map<int, std::int64_t> integer_fields;         // by field number
  friend bool operator==(const KeyboardEvent&, const KeyboardEvent&) = default;
};

class KeyEventSource {
 public:
  virtual ~KeyEventSource() = default;
  // A keyboard event with the modifier flags of the source's state; none when it cannot be made.
  virtual std::optional<KeyboardEvent> create_keyboard_event(std::uint16_t key_code, bool key_down) = 0;
};

class KeyEventPoster {
 public:
  virtual ~KeyEventPoster() = default;
  // The system's double-click interval in seconds; none when the event class that holds it
  // cannot be found.
  virtual std::optional<double> double_click_interval() = 0;
  // None when no source can be made.
  virtual std::shared_ptr<KeyEventSource> create_event_source(EventSourceState state) = 0;
  virtual void post(EventTapLocation location, const KeyboardEvent& event) = 0;
};

}  // namespace kestrin::macos
