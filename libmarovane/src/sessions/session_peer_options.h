#pragma once

#include <string>

namespace marovane::standin {

// A session's per-peer option: the peer scope of the option file once the session is registered
// for a peer, else the session's own memory. Empty when unset; setting "" removes it (but for
// "auto-login", whose "" is kept). "os-password" is stored sealed to this machine and read back
// in the clear.
std::string peerOption(const std::string& sessionId, const std::string& key);
void setPeerOption(const std::string& sessionId, const std::string& key, const std::string& value);

}  // namespace marovane::standin
