#pragma once

#include <string>

namespace marovane::standin {

// Stores a core option as the daemon's option policy does: a change of "2fa" or
// "enable-trusted-devices" revokes the trusted devices' grants, a new trust duration bounds the
// grants' expiry; every other option is stored as it is.
void setCoreOption(const std::string& key, const std::string& value);

// Forgets the change of ID that ran and a two-factor set-up in progress, as a restarted process
// would.
void forgetSecuritySettings();

}  // namespace marovane::standin
