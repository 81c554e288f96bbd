#include "common/shared_state/peer_states.h"

#include <memory>

namespace marovane::ui {

void PrivacyModeState::init(WindowRegistry& registry, const QString& peerId) {
  const QString key = tag(peerId);
  if (!registry.isRegistered<Observable>(key)) registry.put(std::make_shared<Observable>(), key);
}

void PeerBoolOption::init(WindowRegistry& registry, const QString& peerId, const std::function<bool()>& initialiser) {
  if (initialiser) initialiser();
  createOrReset<Observable>(registry, tag(peerId), false);
}

}  // namespace marovane::ui
