#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "process/command_runner.h"

// Which users have a graphical login session, found with the system's own tools: each logged-in
// user with a live graphical launchd domain, and the console device's owner; the login window
// stands as user id 0.
namespace marovane::platform {

// The third column of `ls OPTION /dev/console` (the owner; numeric with "-n"), or "" when the
// listing gives none.
std::string console_owner_field(const vqx::process::CommandRunner& runner, std::string_view option);

// Ascending, without duplicates, never empty (0 when nobody qualifies). Never fails: a tool
// that cannot run or answers nothing usable only drops the user it was asked about.
std::vector<uid_t> gui_session_uids(const vqx::process::CommandRunner& runner);

// An unsigned 32-bit decimal id: an optional "+", then digits, nothing else, no overflow.
bool parse_uid(std::string_view text, uid_t& uid);

}  // namespace marovane::platform
