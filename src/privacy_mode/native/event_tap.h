#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

// What privacy mode needs of the system's event taps: a filter placed in the stream of input
// events, its source on the main run loop, and the event fields the filter reads.
namespace marovane::privacy_mode::native {

// Event types the system hands the filter when it turned the tap off.
inline constexpr std::uint32_t kTapDisabledByTimeout = 0xFFFFFFFE;
inline constexpr std::uint32_t kTapDisabledByUserInput = 0xFFFFFFFF;

// Event fields, and the values of them the filter looks for.
inline constexpr int kEventSourceUserDataField = 42;
inline constexpr int kEventSourceStateIdField = 45;
inline constexpr std::int64_t kInjectedEventMark = 100;
inline constexpr std::int64_t kHidSystemState = 1;

struct TapEvent {
  std::map<int, std::int64_t> integer_fields;
  std::int64_t field(int number) const {
    const auto found = integer_fields.find(number);
    return found == integer_fields.end() ? 0 : found->second;
  }
};

struct TapSpec {
  int location = 0;   // where the tap sits in the event stream
  int placement = 0;  // before or after other taps there
  int options = 0;    // an active filter or a listener
  std::uint64_t event_mask = 0;
};

class EventTap {
 public:
  using Handle = int;
  // Whether the event goes on; the system hands the filter every masked event.
  using Filter = std::function<bool(std::uint32_t type, const TapEvent& event)>;

  virtual ~EventTap() = default;

  // The calls below are made on the main queue.
  virtual std::optional<Handle> create_tap(const TapSpec& spec, Filter filter) = 0;
  virtual std::optional<Handle> create_run_loop_source(Handle tap) = 0;
  virtual void add_source_to_main_run_loop(Handle source) = 0;
  virtual void remove_source_from_main_run_loop(Handle source) = 0;
  virtual void enable(Handle tap, bool enabled) = 0;
  virtual void release_source(Handle source) = 0;
  virtual void release_tap(Handle tap) = 0;
};

}  // namespace marovane::privacy_mode::native
