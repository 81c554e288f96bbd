#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "server/input_service/held_key.h"
#include "server/input_service/raw_key_injector.h"

namespace kestrin::macos {
class Kestrin;
}

namespace marovane::platform {
class MainQueue;
}

// The release of held keys: a key that was pressed here stays logically pressed when its
// key-up never comes, so the record of held keys lifts them with synthetic key-ups, all of
// them at exit and otherwise those held for six minutes or more. The key-ups run on the main
// queue, one after another.
namespace marovane::server::input_service {

inline constexpr std::chrono::milliseconds kReleaseAfter{360'000};

class InputService {
 public:
  // Makes the keyboard injector on its first use.
  using KestrinFactory = std::function<std::unique_ptr<kestrin::macos::Kestrin>()>;

  InputService(KestrinFactory make_kestrin, RawKeyInjector& raw_keys, platform::MainQueue& queue,
               const platform::Clock& clock);
  ~InputService();

  // Held: the key went down now (an earlier time is replaced). Not held: the key is forgotten.
  void set_key_held(const HeldKey& key, bool held);
  // Forgets each key held long enough (every key at exit) and queues its key-up on the main
  // queue, without waiting for it.
  void release_pressed_keys(bool at_exit);
  // Waits at most `limit` for the key-ups queued so far; false when they had not all run.
  bool wait_for_queued_key_ups(std::chrono::milliseconds limit);

  // The work item of one key-up, on the main queue.
  void release_held_key(const HeldKey& key);
  void inject_raw_key_up(const RawKey& key);

  std::vector<HeldKey> held_keys() const;

  // Back to the process's first report of a raw key-up without location (for tests).
  static void reset_report_throttle();

 private:
  mutable std::mutex held_mutex_;  // guards held_
  std::map<HeldKey, platform::Clock::TimePoint> held_;

  std::mutex kestrin_mutex_;  // guards the injector and its making
  KestrinFactory make_kestrin_;
  std::unique_ptr<kestrin::macos::Kestrin> kestrin_;

  std::mutex raw_mutex_;  // serialises raw key-ups
  RawKeyInjector& raw_keys_;

  platform::MainQueue& queue_;
  const platform::Clock& clock_;
};

// The process's service: the injector over the X test extension and the XKB layout, the
// simulation library without location, the process's main queue and clock. Made on first use
// and kept for the life of the process.
InputService& input_service();

}  // namespace marovane::server::input_service
