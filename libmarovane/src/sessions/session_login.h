#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sessions/session_registry.h"

namespace marovane::standin {

// The peer's login questions: its connection password, its second factor and, for an
// administrator's terminal, an account of its computer. A session that still owes an answer
// meets the box that asks for it in place of the peer's opening events and frames; once it has
// answered everything the peer starts its streams afresh.

// What a session just added owes, from the password it was added with and the one it remembered.
void recordLoginSteps(const std::string& sessionId, const std::string& peerId, SessionKind kind,
                      const std::string& password);
// The "msgbox" event that asks for the next answer; none when the session may start.
std::optional<nlohmann::ordered_json> loginPrompt(const std::string& sessionId);

// session_login, session_send2fa, session_get_remember and session_get_enable_trusted_devices.
void defineSessionLogin();

}  // namespace marovane::standin
