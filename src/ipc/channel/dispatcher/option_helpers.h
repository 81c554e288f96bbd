#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ipc/service_messages.h"

// Helpers of the configuration requests: the connection mode, local options with their
// defaults, the public-service test and the privacy-mode slot.
namespace marovane::ipc {

// Starts the NAT-type test when the connection mode (common::is_direct_connection_mode) is
// no longer `before`.
void retest_nat_if_mode_changed(bool before);

// The local option with the defaults the user's processes expect: "lang" "pt" or "br" reads
// "pt-br", and the punch and WebRTC switches read "N" against a self-hosted server.
std::string get_local_option_with_defaults(std::string_view key);

// Whether the server address is in the public service's domain; an address without a scheme
// is read as http.
bool parse_url_default_http(std::string_view text);

// The application name is not the product's own.
bool is_custom_client();

// Installs the privacy-mode implementation registered under `key` unless it is in place.
void switch_privacy_mode_impl(const std::string& key);
// Turns privacy mode off for a connection; false when no implementation is installed.
bool turn_off_privacy_mode(std::int32_t connection_id, const PrivacyModeState& state);

}  // namespace marovane::ipc
