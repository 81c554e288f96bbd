#pragma once

#include <string>
#include <string_view>

namespace vqx::config {

// The characters a temporary password is drawn from. The default set leaves out 0, 1, l and
// o, which are easily misread when the password is read out or copied by hand.
inline constexpr std::string_view kDigitAlphabet = "0123456789";
inline constexpr std::string_view kReadableAlphabet = "23456789abcdefghijkmnpqrstuvwxyz";

// A fresh random password: 10 or 8 characters when "temporary-password-length" says exactly
// so, else 6; digits only when "allow-numeric-one-time-password" is "Y", else the readable
// set. Options are read at the moment of the call. Does not touch the current password.
std::string new_temporary_password();

// Replaces the process's current temporary password with a new one.
void update_temporary_password();

// The process's current temporary password; made on first use and kept in memory only,
// until update_temporary_password replaces it.
std::string temporary_password();

// Whether the connection-manager window may be hidden: only when incoming sessions are
// approved by password alone ("approve-mode" "password"), that password is the permanent one
// ("verification-method" "use-permanent-password") and hiding is allowed ("allow-hide-cm"
// "Y"). Otherwise the person at this machine must see who is connected.
bool hide_cm_allowed();

}  // namespace vqx::config
