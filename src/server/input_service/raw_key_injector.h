#pragma once

#include "server/input_service/held_key.h"

namespace marovane::server::input_service {

// What the release of held keys needs of the input-event simulation library: whether it has
// been given an event-tap location, and the post of a raw key's release there.
class RawKeyInjector {
 public:
  virtual ~RawKeyInjector() = default;
  virtual bool has_event_tap_location() const = 0;
  virtual void post_key_release(const RawKey& key) = 0;
};

// The library as this system leaves it: nothing gives it an event-tap location, so it posts
// nothing.
class UnplacedRawKeyInjector final : public RawKeyInjector {
 public:
  bool has_event_tap_location() const override { return false; }
  void post_key_release(const RawKey&) override {}
};

}  // namespace marovane::server::input_service
