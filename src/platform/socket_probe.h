#pragma once

#include <chrono>
#include <string>

namespace marovane::platform {

// Whether a process listens on the local socket at `path`: a connection to it is accepted
// within `limit`. A socket file that outlived its server refuses the connection.
bool local_socket_accepts(const std::string& path, std::chrono::milliseconds limit);

}  // namespace marovane::platform
