#pragma once

#include <string>
#include <string_view>

#include <boost/asio/ip/address.hpp>

#include "base/result.h"
#include "stream/io_error.h"
#include "webrtc/session_description.h"

namespace vqx::webrtc {

// Both peers exchange a session description as an endpoint text: "webrtc://" followed by the
// padded standard Base64 of the compact JSON object {"ice_policy", "sdp", "type"}; the SDP
// keeps no candidate lines (candidates travel on their own) and ends every line in CR LF.
inline constexpr std::string_view kEndpointPrefix = "webrtc://";

// The endpoint text of `description`; "ice_policy" is "all" unless the peer is restricted to
// relayed candidates. Fails when the JSON text cannot be written (an SDP that is not UTF-8).
Result<std::string, stream::IoError> encode_webrtc_endpoint(const SessionDescription& description, bool relay_only);

// The JSON text inside an endpoint text ("" for "webrtc://" alone), or an invalid-input error:
// "Invalid WebRTC endpoint format", "Failed to decode Base64 SDP" or "Failed to convert decoded
// bytes to UTF-8".
Result<std::string, stream::IoError> decode_webrtc_endpoint(std::string_view endpoint);

// The description in a JSON text: an object with a "type" of the five kinds and an "sdp" text,
// in any order, other members skipped; a repeated member or trailing text is refused.
Result<SessionDescription, std::string> read_session_description(std::string_view json);

// The DTLS fingerprint that names a session: the first session-level "fingerprint" attribute
// with a value, else the first one with a value in an "application" media section (one without
// a value ends the search at its level); "SDP fingerprint attribute not found" otherwise.
Result<std::string, std::string> sdp_fingerprint(const ParsedSdp& sdp);

// Whether a local address may carry candidates: every IPv4 address, and every IPv6 address
// but the link-local ones (fe80::/10).
bool skip_link_local_ipv6(const boost::asio::ip::address& address);

}  // namespace vqx::webrtc
