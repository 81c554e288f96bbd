#pragma once

#include <string>

namespace marovane::standin {

// Puts a peer at the front of the recent sessions and makes it the last remote ID, as the core
// does when a session is added.
void recordRecentSession(const std::string& peerId);

}  // namespace marovane::standin
