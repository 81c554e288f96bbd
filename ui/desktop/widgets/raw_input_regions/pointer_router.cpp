#include "desktop/widgets/raw_input_regions/pointer_router.h"

#include <algorithm>

namespace marovane::ui {

void PointerRouter::addRoute(int pointer, const void* owner, Route route) {
  std::vector<Entry>& routes = routes_[pointer];
  auto same = [owner](const Entry& entry) { return entry.owner == owner; };
  auto it = std::find_if(routes.begin(), routes.end(), same);
  if (it != routes.end()) {
    it->route = std::move(route);
  } else {
    routes.push_back({owner, std::move(route)});
  }
}

void PointerRouter::removeRoute(int pointer, const void* owner) {
  auto it = routes_.find(pointer);
  if (it == routes_.end()) return;
  std::erase_if(it->second, [owner](const Entry& entry) { return entry.owner == owner; });
  if (it->second.empty()) routes_.erase(it);
}

bool PointerRouter::hasRoute(int pointer, const void* owner) const {
  auto it = routes_.find(pointer);
  if (it == routes_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [owner](const Entry& e) { return e.owner == owner; });
}

void PointerRouter::route(const GesturePointerEvent& event) {
  auto it = routes_.find(event.pointer);
  if (it == routes_.end()) return;
  const std::vector<Entry> copied = it->second;
  for (const Entry& entry : copied) {
    if (hasRoute(event.pointer, entry.owner)) entry.route(event);
  }
}

}  // namespace marovane::ui
