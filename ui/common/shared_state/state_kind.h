#pragma once

#include <QString>
#include <memory>
#include <utility>

#include "common/shared_state/shared_state_missing.h"
#include "common/window_context/window_registry.h"

namespace marovane::ui {

// The registered state of this kind under the tag; throws SharedStateMissing when there is none.
// The reference stays valid while the state is registered.
template <class Observable>
Observable& requireState(const WindowRegistry& registry, const QString& tag) {
  std::shared_ptr<Observable> state = registry.find<Observable>(tag);
  if (!state) throw SharedStateMissing(tag);
  return *state;
}

// Creates the state with the value, or sets the value into the one already registered so that
// its watchers see the reset.
template <class Observable, class V>
void createOrReset(WindowRegistry& registry, const QString& tag, V&& value) {
  if (std::shared_ptr<Observable> state = registry.find<Observable>(tag)) {
    state->set(std::forward<V>(value));
  } else {
    registry.put(std::make_shared<Observable>(std::forward<V>(value)), tag);
  }
}

// One kind of per-peer state: an observable registered under the kind's prefix followed by the
// peer ID. `Self` names the prefix (`prefix()`) and the value `init` sets (`initialValue()`); a
// kind with other init rules hides `init` with its own.
template <class Self, class ObservableT>
struct PeerStateKind {
  using Observable = ObservableT;

  static QString tag(const QString& peerId) { return Self::prefix() + peerId; }

  static void init(WindowRegistry& registry, const QString& peerId) {
    createOrReset<Observable>(registry, Self::tag(peerId), Self::initialValue());
  }

  static Observable& find(const WindowRegistry& registry, const QString& peerId) {
    return requireState<Observable>(registry, Self::tag(peerId));
  }

  // Silent when the state is not registered, so a page's clean-up always runs every step.
  static void remove(WindowRegistry& registry, const QString& peerId) {
    registry.remove<Observable>(Self::tag(peerId));
  }
};

}  // namespace marovane::ui
