#include "common/shared_state/remote_count_state.h"

#include "common/shared_state/state_kind.h"

namespace marovane::ui {

void RemoteCountState::init(WindowRegistry& registry) { createOrReset<Observable>(registry, tag(), 1); }

ObservableInt& RemoteCountState::find(const WindowRegistry& registry) {
  return requireState<Observable>(registry, tag());
}

}  // namespace marovane::ui
