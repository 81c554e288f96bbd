#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/os_error.h"
#include "stream/io_result.h"

// The file-system half of the protected listener: the socket folder made safe without ever
// following a link, entries removed through the folder's handle, and the pid file.
namespace marovane::ipc::fs {

using platform::os_error_text;

// Creates or opens the socket folder, gives it the wanted owner and mode, and tells whether it
// had to be corrected (then stale entries in it are scrubbed before the bind).
vqx::stream::IoResult<bool> prepare_socket_dir(const std::string& postfix, const std::string& directory);

// Removes one entry of an open folder by handle (a link itself, never its target); a missing
// entry is success. `directory` only serves the messages.
vqx::stream::Status remove_ipc_dir_entry(int dir_fd, const std::string& directory, const std::string& name);

// Opens the folder again without following links and removes `names` in order. A missing
// folder is success; `open_failure` starts the message of a failed open.
vqx::stream::Status remove_entries(const std::string& directory, const std::string& open_failure,
                                   std::initializer_list<std::string> names);

// The process id a pid file names, when it is a regular file holding one other than 0.
std::optional<pid_t> read_pid_file(const std::string& pid_path);

// Writes this process's id into the pid file; the error's message when any step fails.
std::optional<std::string> write_pid_file(const std::string& pid_path);

}  // namespace marovane::ipc::fs
