#pragma once

#include <vector>

#include "macos/key_event_poster.h"

namespace kestrin::macos::testing {

// Records the events posted; the source's flags, and whether a source or an event can be
// made, are the test's to set before the injector is built.
class FakeKeyEventPoster final : public KeyEventPoster {
 public:
  struct Posted {
    EventTapLocation location;
    KeyboardEvent event;
  };

  std::optional<double> double_click_interval_seconds;
  bool source_available = true;
  bool events_available = true;
  std::uint64_t source_flags = 0;
  std::vector<Posted> posted;

  std::optional<double> double_click_interval() override { return double_click_interval_seconds; }
  std::shared_ptr<KeyEventSource> create_event_source(EventSourceState state) override {
    if (!source_available) return nullptr;
    return std::make_shared<Source>(*this);
  }
  void post(EventTapLocation location, const KeyboardEvent& event) override { posted.push_back({location, event}); }

 private:
  class Source final : public KeyEventSource {
   public:
    explicit Source(FakeKeyEventPoster& poster) : poster_(poster) {}
    std::optional<KeyboardEvent> create_keyboard_event(std::uint16_t key_code, bool key_down) override {
      if (!poster_.events_available) return std::nullopt;
      return KeyboardEvent{key_code, key_down, poster_.source_flags, {}};
    }

   private:
    FakeKeyEventPoster& poster_;
  };
};

}  // namespace kestrin::macos::testing
