#pragma once

#include <functional>
#include <map>
#include <vector>

#include "desktop/widgets/raw_input_regions/gesture_pointer_event.h"

namespace marovane::ui {

// Hands each event of a pointer to the routes added for it, in the order they were added. A
// route is known by its owner; a route added while an event is routed sees the next one, and
// one removed meanwhile sees no more.
class PointerRouter {
 public:
  using Route = std::function<void(const GesturePointerEvent&)>;

  void addRoute(int pointer, const void* owner, Route route);
  void removeRoute(int pointer, const void* owner);
  bool hasRoute(int pointer, const void* owner) const;
  void route(const GesturePointerEvent& event);

 private:
  struct Entry {
    const void* owner;
    Route route;
  };
  std::map<int, std::vector<Entry>> routes_;
};

}  // namespace marovane::ui
