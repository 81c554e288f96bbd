#pragma once

#include <QString>
#include <memory>
#include <utility>

#include "common/window_context/window_registry.h"

namespace marovane::ui {

// For model code that writes states from session events: an event that arrives before its page
// created the peer's states, or after the page removed them, changes nothing.

// The peer's state of this kind, or null when it is not registered.
template <class State>
typename State::Observable* findIfPresent(const WindowRegistry& registry, const QString& peerId) {
  return registry.find<typename State::Observable>(State::tag(peerId)).get();
}

// The peer's state of this kind, shared, or null when it is not registered. For a view that reads
// the state for as long as the view lives: the session's end removes the peer's states while its
// page may still paint before its widgets go.
template <class State>
std::shared_ptr<typename State::Observable> holdIfPresent(const WindowRegistry& registry, const QString& peerId) {
  return registry.find<typename State::Observable>(State::tag(peerId));
}

// Sets the value into the peer's state of this kind; false (and nothing created) when it is not
// registered.
template <class State, class V>
bool setIfPresent(WindowRegistry& registry, const QString& peerId, V&& value) {
  auto* state = findIfPresent<State>(registry, peerId);
  if (!state) return false;
  state->set(std::forward<V>(value));
  return true;
}

}  // namespace marovane::ui
