#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "webrtc/stack.h"

namespace vqx::webrtc {

// A local candidate as the JSON text the peer is handed: {"candidate":"candidate:...",
// "sdpMid":"","sdpMLineIndex":0,"usernameFragment":null}, compact, members in this order. None,
// after a warning, when the stack's candidate cannot be converted or written.
std::optional<std::string> local_candidate_json(const LocalCandidate& candidate);

// The candidate-attribute text of a local candidate ("candidate:" left out), or why the
// candidate cannot be converted.
Result<std::string, std::string> candidate_attribute(const LocalCandidate& candidate);

// The address of a candidate-attribute text (its fifth field); none when it has none.
std::optional<std::string> candidate_address(std::string_view attribute);

// A candidate JSON text from the peer.
struct RemoteCandidateText {
  RemoteCandidate candidate;
  bool multicast_dns = false;  // its address is a ".local" name
};
Result<RemoteCandidateText, std::string> read_remote_candidate(std::string_view json);

}  // namespace vqx::webrtc
