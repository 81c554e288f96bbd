#include "models/input_model/peer_held_keys.h"

#include <algorithm>
#include <utility>

namespace marovane::ui {

bool PeerKey::sameKey(const PeerKey& other) const {
  if (route != other.route) return false;
  switch (route) {
    case KeyRoute::usage: return code == other.code;
    // The character differs between a key's down and up with the modifiers around it.
    case KeyRoute::codes: return code == other.code && position == other.position;
    case KeyRoute::name: return name == other.name;
  }
  return false;
}

void PeerHeldKeys::pressed(PeerKey key) {
  if (std::ranges::any_of(keys_, [&](const PeerKey& held) { return held.sameKey(key); })) return;
  keys_.push_back(std::move(key));
}

void PeerHeldKeys::released(const PeerKey& key) {
  std::erase_if(keys_, [&](const PeerKey& held) { return held.sameKey(key); });
}

std::vector<PeerKey> PeerHeldKeys::takeAll() { return std::exchange(keys_, {}); }

}  // namespace marovane::ui
