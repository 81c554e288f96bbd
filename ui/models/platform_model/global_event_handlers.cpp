#include "models/platform_model/global_event_handlers.h"

#include <algorithm>

namespace marovane::ui {

bool GlobalEventHandlers::add(const QString& eventName, const QString& handlerName, GlobalEventHandler handler,
                              bool replace) {
  Entry* entry = find(eventName);
  if (entry == nullptr) {
    entries_.push_back(Entry{eventName, {}});
    entry = &entries_.back();
  }
  auto& handlers = entry->handlers;
  auto named = std::find_if(handlers.begin(), handlers.end(), [&](const auto& h) { return h.first == handlerName; });
  if (named == handlers.end()) {
    handlers.emplace_back(handlerName, std::move(handler));
    return true;
  }
  if (!replace) return false;
  named->second = std::move(handler);
  return true;
}

void GlobalEventHandlers::remove(const QString& eventName, const QString& handlerName) {
  if (Entry* entry = find(eventName)) {
    std::erase_if(entry->handlers, [&](const auto& h) { return h.first == handlerName; });
  }
}

std::vector<GlobalEventHandler> GlobalEventHandlers::handlersOf(const QString& eventName) const {
  std::vector<GlobalEventHandler> handlers;
  if (const Entry* entry = find(eventName)) {
    for (const auto& named : entry->handlers) handlers.push_back(named.second);
  }
  return handlers;
}

GlobalEventHandlers::Entry* GlobalEventHandlers::find(const QString& eventName) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.eventName == eventName; });
  return it == entries_.end() ? nullptr : &*it;
}

const GlobalEventHandlers::Entry* GlobalEventHandlers::find(const QString& eventName) const {
  return const_cast<GlobalEventHandlers*>(this)->find(eventName);
}

}  // namespace marovane::ui
