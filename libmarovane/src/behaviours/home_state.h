#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace marovane::standin {

// Puts a peer at the front of the recent sessions and makes it the last remote ID, as the core
// does when a session is added.
void recordRecentSession(const std::string& peerId);

// The recent sessions' peer records, newest first: the recent-peer store that the home page
// lists, which starts from the build configuration's "recent_peers" on the first run.
nlohmann::ordered_json recentPeerRecords();

// The alias the recent sessions keep for a peer ("" for none): what the peer's option "alias"
// holds until one is set.
std::string recentPeerAlias(const std::string& peerId);

// Stores a per-peer option, as main_set_peer_option does.
void storePeerOption(const std::string& peerId, const std::string& key, const std::string& value);

}  // namespace marovane::standin
