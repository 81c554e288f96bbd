#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "stream/asio.h"

// Before it updates, the daemon asks every graphical user's server process whether a remote
// session is active there. Anything that keeps a clear answer from coming counts as active.
namespace marovane::updater {

namespace asio = boost::asio;

// How long connecting to a user's socket, and then waiting for the answer, may each take.
inline constexpr std::uint64_t kSessionQueryTimeoutMs = 1000;

// Asks the users in order, one connection at a time: true when each reported no active
// connection (or there is nobody to ask), false at the first that reported one; an error when a
// user's server could not be reached, was not the installed app running as that user, or gave
// no clear answer.
asio::awaitable<vqx::Result<bool, std::string>> query_active_connections(std::vector<uid_t> uids);

// The query on a runtime of its own, for the updater thread: true only when no user has an
// active session; an error is logged and counts as active.
bool check_no_active_connections(const std::function<std::vector<uid_t>()>& gui_session_uids);

// The same for the users with a graphical session now.
bool check_no_active_connections();

}  // namespace marovane::updater
