#include "server/input_service/input_service.h"

#include <future>

#include "config/log_throttle.h"
#include "log/log.h"
#include "macos/kestrin.h"
#include "macos/x11/xkb_keyboard_layout_source.h"
#include "macos/x11/xtest_key_event_poster.h"
#include "platform/main_queue.h"

namespace marovane::server::input_service {
namespace {

constexpr std::string_view kTarget = "libmarovane::server::input_service";

vqx::config::LogThrottle raw_key_throttle(std::chrono::seconds(5));

}  // namespace

InputService::InputService(KestrinFactory make_kestrin, RawKeyInjector& raw_keys, platform::MainQueue& queue,
                           const platform::Clock& clock)
    : make_kestrin_(std::move(make_kestrin)), raw_keys_(raw_keys), queue_(queue), clock_(clock) {}

InputService::~InputService() = default;

void InputService::set_key_held(const HeldKey& key, bool held) {
  std::lock_guard lock(held_mutex_);
  if (held) {
    held_[key] = clock_.now();
  } else {
    held_.erase(key);
  }
}

void InputService::release_pressed_keys(bool at_exit) {
  std::map<HeldKey, platform::Clock::TimePoint> held;
  {
    std::lock_guard lock(held_mutex_);
    held = held_;
  }
  for (const auto& [key, down_at] : held) {
    if (!at_exit) {
      const auto span = clock_.now() - down_at;
      const auto held_for = span.count() < 0 ? std::chrono::milliseconds(0)
                                             : std::chrono::duration_cast<std::chrono::milliseconds>(span);
      if (held_for < kReleaseAfter) continue;
    }
    // Forgotten when queued, not when released: a key whose key-up fails is gone all the same.
    set_key_held(key, false);
    queue_.async([this, key = key] { release_held_key(key); });
  }
}

bool InputService::wait_for_queued_key_ups(std::chrono::milliseconds limit) {
  // On the queue itself the queued key-ups can only run after the caller.
  if (queue_.is_main()) return false;
  auto reached = std::make_shared<std::promise<void>>();
  auto done = reached->get_future();
  queue_.async([reached] { reached->set_value(); });
  return done.wait_for(limit) == std::future_status::ready;
}

void InputService::release_held_key(const HeldKey& key) {
  if (const auto* raw = std::get_if<RawKey>(&key)) {
    inject_raw_key_up(*raw);
    return;
  }
  const std::uint64_t code = std::get<KeyCode>(key).value;
  std::optional<kestrin::KestrinKey> released;
  if (code < kFirstCharacterCode) {
    released = control_key(code);
    if (!released) return;
  } else {
    released = character_key(code);
  }
  {
    std::lock_guard lock(kestrin_mutex_);
    if (!kestrin_) kestrin_ = make_kestrin_();
    kestrin_->key_up(*released);
  }
  VQX_DEBUG(vqx::log::get(kTarget), "Fixed {} timeout", kestrin::to_text(*released));
}

void InputService::inject_raw_key_up(const RawKey& key) {
  std::lock_guard lock(raw_mutex_);
  if (!raw_keys_.has_event_tap_location()) {
    const auto decision = raw_key_throttle.should_log();
    if (decision.permitted) {
      VQX_ERROR(vqx::log::get(kTarget), "{}",
                vqx::config::with_count_suffix("Failed to inject macOS key-up: virtual input is not initialized",
                                               decision.count));
    }
    return;
  }
  raw_keys_.post_key_release(key);
}

std::vector<HeldKey> InputService::held_keys() const {
  std::lock_guard lock(held_mutex_);
  std::vector<HeldKey> keys;
  for (const auto& [key, down_at] : held_) keys.push_back(key);
  return keys;
}

void InputService::reset_report_throttle() { raw_key_throttle.reset(); }

InputService& input_service() {
  // Never destroyed: key-ups queued at exit may still run.
  static auto* service = [] {
    static auto* poster = new kestrin::macos::x11::XTestKeyEventPoster();
    static auto* layouts = new kestrin::macos::x11::XkbKeyboardLayoutSource();
    static auto* raw_keys = new UnplacedRawKeyInjector();
    return new InputService([] { return std::make_unique<kestrin::macos::Kestrin>(*poster, *layouts); }, *raw_keys,
                            platform::main_queue(), platform::clock());
  }();
  return *service;
}

}  // namespace marovane::server::input_service
