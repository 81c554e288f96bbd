#include "macos/kestrin.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>

#include "config/log_throttle.h"
#include "log/log.h"
#include "macos/key_codes.h"

namespace kestrin::macos {
namespace {

constexpr std::string_view kTarget = "kestrin::macos::macos_impl";
constexpr std::uint16_t kF11KeyCode = 103;

using vqx::config::LogThrottle;

LogThrottle no_key_code_throttle(std::chrono::seconds(5));
LogThrottle no_source_throttle(std::chrono::seconds(5));
LogThrottle no_event_throttle(std::chrono::seconds(5));

void report(LogThrottle& throttle, std::string_view message) {
  const auto decision = throttle.should_log();
  if (!decision.permitted) return;
  VQX_ERROR(vqx::log::get(kTarget), "{}", vqx::config::with_count_suffix(message, decision.count));
}

std::uint32_t milliseconds_of(double seconds) {
  const double ms = seconds * 1000.0;
  if (!(ms > 0)) return 0;
  if (ms >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(ms);
}

}  // namespace

void post_keyboard_event(KeyEventPoster& poster, std::uint64_t flags, bool keep_flags, KeyboardEvent event,
                         std::uint16_t key_code) {
  if (!keep_flags && (key_code != kF11KeyCode || flags != 0)) event.flags = flags;
  event.integer_fields[kEventSourceUserData] = kInjectedEventMark;
  poster.post(EventTapLocation::Hid, event);
}

Kestrin::Kestrin(KeyEventPoster& poster, KeyboardLayoutSource& layouts) : poster_(poster), layouts_(layouts) {
  if (const auto seconds = poster_.double_click_interval(); seconds && *seconds > 0) {
    double_click_interval_ms_ = milliseconds_of(*seconds);
    VQX_INFO(vqx::log::get(kTarget), "double click interval: {}ms", double_click_interval_ms_);
  }
  source_ = poster_.create_event_source(EventSourceState::CombinedSession);
}

void Kestrin::key_up(const KestrinKey& key) {
  const std::uint16_t code = key_to_keycode(key);
  if (code == kNoKeyCode) report(no_key_code_throttle, "Cannot map macOS Kestrin key-up to a keycode");
  if (!source_) {
    report(no_source_throttle, "Failed to inject macOS Kestrin key-up: event source is not initialized");
    return;
  }
  auto event = source_->create_keyboard_event(code, false);
  if (!event) {
    report(no_event_throttle, "Failed to inject macOS Kestrin key-up: could not create keyboard event");
    return;
  }
  post_keyboard_event(poster_, flags_, keep_flags_, std::move(*event), code);
}

std::uint16_t Kestrin::key_to_keycode(const KestrinKey& key) {
  if (const auto* named = key.named_key()) return named_key_code(*named);
  if (const auto* layout = key.layout()) return layout_key_code(layout->character);
  return key.raw()->code;
}

std::uint16_t Kestrin::layout_key_code(char32_t character) {
  if (takes_fixed_code(character)) return fixed_character_key_code(character);
  std::optional<InputSource> source = layouts_.current_keyboard_input_source();
  if (!source || !source->has_layout_data) source = layouts_.current_keyboard_layout_input_source();
  if (!source || !source->has_layout_data) source = layouts_.current_ascii_capable_keyboard_layout_input_source();
  if (!source || !source->has_layout_data || !source->layout_bytes || !source->id) {
    return fixed_character_key_code(character);
  }
  const auto id = input_source_id_text(*source->id);
  if (!id) return fixed_character_key_code(character);
  auto map = layout_maps_.find(*id);
  if (map == layout_maps_.end()) {
    VQX_INFO(vqx::log::get(kTarget), "Create keyboard map for {}", *id);
    map = layout_maps_.emplace(*id, build_layout_map(layouts_, *source->layout_bytes)).first;
  }
  if (const auto found = map->second.find(character); found != map->second.end()) return found->second;
  return fixed_character_key_code(character);
}

void Kestrin::reset_report_throttles() {
  no_key_code_throttle.reset();
  no_source_throttle.reset();
  no_event_throttle.reset();
}

}  // namespace kestrin::macos
