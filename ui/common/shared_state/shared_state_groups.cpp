#include "common/shared_state/shared_state_groups.h"

#include "common/shared_state/peer_states.h"

namespace marovane::ui {

void initSharedStates(WindowRegistry& registry, const QString& peerId) {
  PrivacyModeState::init(registry, peerId);
  BlockInputState::init(registry, peerId);
  CurrentDisplayState::init(registry, peerId);
  KeyboardEnabledState::init(registry, peerId);
  ShowRemoteCursorState::init(registry, peerId);
  ShowRemoteCursorLockState::init(registry, peerId);
  RemoteCursorMovedState::init(registry, peerId);
  FingerprintState::init(registry, peerId);
  PeerBoolOption::init(registry, peerId, [] { return false; });
  UnreadChatCountState::init(registry, peerId);
}

void removeSharedStates(WindowRegistry& registry, const QString& peerId) {
  PrivacyModeState::remove(registry, peerId);
  BlockInputState::remove(registry, peerId);
  CurrentDisplayState::remove(registry, peerId);
  ShowRemoteCursorState::remove(registry, peerId);
  ShowRemoteCursorLockState::remove(registry, peerId);
  KeyboardEnabledState::remove(registry, peerId);
  RemoteCursorMovedState::remove(registry, peerId);
  FingerprintState::remove(registry, peerId);
  PeerBoolOption::remove(registry, peerId);
  UnreadChatCountState::remove(registry, peerId);
}

}  // namespace marovane::ui
