#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "webrtc/asio.h"
#include "stream/io_error.h"
#include "webrtc/handoff.h"
#include "webrtc/services.h"
#include "webrtc/stack.h"

namespace vqx::webrtc {

// Builds the WebRTC stream of an endpoint text, on the WebRTC I/O runtime. "webrtc://" alone
// (or an empty text, or a description that decodes to nothing) makes this side offer; an
// endpoint with the peer's offer makes it answer, reusing the stream it built for the same offer
// while that one is still usable. The set-up waits neither for candidates nor for the channel to
// open: the stream's operations wait for the channel, and candidates go out one by one
// (WebRtcStream::next_local_candidate).
asio::awaitable<Result<WebRtcHandoff, stream::IoError>> start_webrtc_stream(std::shared_ptr<const WebRtcServices> services,
                                                                           std::string endpoint, std::uint64_t timeout_ms,
                                                                           bool relay_only);

// A test hook: gather local candidates on these addresses only (none: on every usable
// interface). Tests and the test tools keep every WebRTC peer on 127.0.0.1 with it.
void set_ice_gathering_addresses_for_testing(std::vector<std::string> addresses);

// A test hook: the waits of every new peer connection for a peer that does not answer, so that
// tests see failures in a second or two (none: the product's, PeerTiming's defaults).
void set_peer_timing_for_testing(std::optional<PeerTiming> timing);

}  // namespace vqx::webrtc
