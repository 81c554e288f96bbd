#include "webrtc/setup.h"

#include <mutex>
#include <utility>

#include "config/config.h"
#include "config/option_key_names.h"
#include "log/log.h"
#include "webrtc/endpoint.h"
#include "webrtc/log_target.h"
#include "webrtc/peer_cache.h"
#include "webrtc/peer_events.h"
#include "webrtc/placeholder_channel.h"

namespace vqx::webrtc {
namespace {

using stream::IoError;
using stream::IoErrorKind;
using SetupResult = Result<WebRtcHandoff, IoError>;

constexpr std::size_t kEndpointBudget = 1024;
// Binding requests per candidate pair before it counts as failed, for a set-up given an
// endpoint text (an offer to answer, or "webrtc://" alone): one more than the stack's own, for a
// peer whose candidates come late. libnice doubles the wait after each request, from 500 ms, and
// the same count bounds each STUN request of the gathering: a pair that is never answered is
// given up after about 5 s, the connection fails 5 s later, and gathering against a STUN
// server that never answers ends after about 5 s.
constexpr std::uint32_t kMaxBindingRequests = 5;

IoError other(std::string message) { return {IoErrorKind::Other, std::move(message)}; }

// What tests and the test tools change in the settings of every new peer connection.
struct TestHooks {
  std::mutex mutex;
  std::vector<std::string> gathering_addresses;
  std::optional<PeerTiming> timing;
};
TestHooks& test_hooks() {
  static TestHooks hooks;
  return hooks;
}

// The fingerprint of an offer's SDP text.
Result<std::string, IoError> fingerprint_of(const WebRtcServices& services, const std::string& sdp) {
  auto parsed = services.stack->parse_sdp(sdp);
  if (!parsed) return other(parsed.error().text);
  auto fingerprint = sdp_fingerprint(*parsed);
  if (!fingerprint) return other(fingerprint.error());
  return std::move(*fingerprint);
}

PeerSettings peer_settings(const std::string& endpoint, bool relay_only) {
  PeerSettings settings;
  settings.ice_servers = parse_ice_servers(config::Config::get_option(config::option_keys::kIceServers));
  settings.relay_only = relay_only;
  if (!endpoint.empty()) settings.max_binding_requests = kMaxBindingRequests;
  settings.sctp_congestion_control =
      config::Config::get_option(config::option_keys::kAllowWebrtcCongestionControl) == "Y";
  std::lock_guard lock(test_hooks().mutex);
  settings.gathering_addresses = test_hooks().gathering_addresses;
  if (test_hooks().timing) settings.timing = *test_hooks().timing;
  return settings;
}

// This side's endpoint text for `description`, which then becomes the local description; or
// why either failed.
asio::awaitable<Result<std::string, std::string>> apply_local_description(PeerConnection& peer,
                                                                           const SessionDescription& description,
                                                                           bool relay_only) {
  using Applied = Result<std::string, std::string>;
  auto encoded = encode_webrtc_endpoint(description, relay_only);
  if (!encoded) co_return Applied::failure(encoded.error().message());
  auto applied = co_await peer.set_local_description(description);
  if (!applied) co_return Applied::failure(applied.error().text);
  co_return Applied::success(std::move(*encoded));
}

// A new handle of `stream` counted as handed out.
WebRtcHandoff hand_out(const WebRtcStream& stream) {
  stream.record()->live_handles.fetch_add(1);
  return WebRtcHandoff(stream);
}

}  // namespace

void set_ice_gathering_addresses_for_testing(std::vector<std::string> addresses) {
  std::lock_guard lock(test_hooks().mutex);
  test_hooks().gathering_addresses = std::move(addresses);
}

void set_peer_timing_for_testing(std::optional<PeerTiming> timing) {
  std::lock_guard lock(test_hooks().mutex);
  test_hooks().timing = timing;
}

asio::awaitable<SetupResult> start_webrtc_stream(std::shared_ptr<const WebRtcServices> services, std::string endpoint,
                                                 std::uint64_t timeout_ms, bool relay_only) {
  // The endpoint holds the ICE password: only its length is logged.
  VQX_DEBUG(webrtc_log(), "New webrtc stream (remote endpoint: {} bytes)", endpoint.size());
  PeerCache& cache = *services->cache;
  std::string description_text;
  if (!endpoint.empty()) {
    auto decoded = decode_webrtc_endpoint(endpoint);
    if (!decoded) co_return std::move(decoded).error();
    description_text = std::move(*decoded);
  }
  const bool answering = !description_text.empty();
  std::optional<SessionDescription> remote_offer;
  std::string fingerprint;  // of the offer, the remote one when answering
  if (answering) {
    auto description = read_session_description(description_text);
    if (!description) co_return other(description.error());
    auto remote_fingerprint = fingerprint_of(*services, description->sdp);
    if (!remote_fingerprint) co_return std::move(remote_fingerprint).error();
    fingerprint = std::move(*remote_fingerprint);
    remote_offer = std::move(*description);
    const std::string key = "answer:" + fingerprint;
    std::lock_guard lock(cache.mutex);
    if (auto cached = cache.entries.find(key); cached != cache.entries.end()) {
      if (reusable(cached->second, relay_only)) {
        VQX_DEBUG(webrtc_log(), "Start webrtc with cached peer");
        co_return hand_out(cached->second);
      }
      VQX_DEBUG(webrtc_log(), "Ignoring cached webrtc peer (relay_only {}, wanted {})",
                cached->second.handle().relay_only, relay_only);
    }
  }

  const PeerSettings settings = peer_settings(endpoint, relay_only);
  auto state = std::make_shared<ChannelStateWatch>(ChannelState{});
  const ChannelStateWatch::Publisher publisher(state);
  auto local_candidates = std::make_shared<Channel<std::string>>();
  auto created = services->stack->create_peer_connection(settings);
  if (!created) co_return other(created.error().text);
  std::shared_ptr<PeerConnection> peer = std::move(*created);
  // A set-up that fails once the connection exists closes it; its close result does not matter.
  const auto fail = [&peer](std::string text) {
    (void)peer->close();
    return SetupResult(other(std::move(text)));
  };
  peer->set_candidate_handler(on_local_candidate(Channel<std::string>::Sender(local_candidates)));

  std::shared_ptr<DataChannelSlot> current;
  auto channel_closed = std::make_shared<std::atomic<bool>>(false);
  const auto on_closed = on_stream_channel_closed(channel_closed, peer);
  if (answering) {
    current = std::make_shared<DataChannelSlot>(std::make_shared<PlaceholderChannel>());
    peer->set_data_channel_handler(
        on_data_channel(current, std::make_shared<std::atomic<bool>>(false), publisher, on_closed));
  } else {
    auto channel = peer->create_data_channel("bootstrap");
    if (!channel) co_return fail(channel.error().text);
    (*channel)->on_open(on_local_bootstrap_open(publisher));
    (*channel)->on_close(on_closed);
    current = std::make_shared<DataChannelSlot>(std::move(*channel));
  }
  auto peer_disconnected = std::make_shared<std::atomic<bool>>(false);
  peer->set_state_handler(on_peer_connection_state({current, publisher, peer, peer_disconnected, services}));

  std::string local_endpoint;
  if (answering) {
    const std::size_t remote_sdp_bytes = remote_offer->sdp.size();
    if (auto applied = co_await peer->set_remote_description(std::move(*remote_offer)); !applied) {
      co_return fail(applied.error().text);
    }
    auto answer = co_await peer->create_answer();
    if (!answer) co_return fail(answer.error().text);
    auto endpoint_text = co_await apply_local_description(*peer, *answer, relay_only);
    if (!endpoint_text) co_return fail(endpoint_text.error());
    local_endpoint = std::move(*endpoint_text);
    VQX_DEBUG(webrtc_log(), "remote offer SDP received ({} bytes), local answer endpoint {} bytes", remote_sdp_bytes,
              local_endpoint.size());
    VQX_DEBUG(webrtc_log(), "Start webrtc with remote key: {}", fingerprint);
  } else {
    auto offer = co_await peer->create_offer();
    if (!offer) co_return fail(offer.error().text);
    auto endpoint_text = co_await apply_local_description(*peer, *offer, relay_only);
    if (!endpoint_text) co_return fail(endpoint_text.error());
    local_endpoint = std::move(*endpoint_text);
    VQX_DEBUG(webrtc_log(), "local offer SDP built ({} bytes, endpoint {} bytes)", offer->sdp.size(),
              local_endpoint.size());
    auto fingerprint_result = fingerprint_of(*services, offer->sdp);
    if (!fingerprint_result) co_return fail(fingerprint_result.error().message());
    fingerprint = std::move(*fingerprint_result);
    VQX_DEBUG(webrtc_log(), "Start webrtc with local key: {}", fingerprint);
  }
  if (local_endpoint.size() > kEndpointBudget) {
    VQX_WARN(webrtc_log(), "WebRTC endpoint is {} bytes, over the {} byte UDP budget; a peer reached over UDP may never receive it",
             local_endpoint.size(), kEndpointBudget);
  }

  WebRtcStream::Parts parts{services, peer, current, state, local_candidates, peer_disconnected,
                            std::move(local_endpoint), settings.sctp_congestion_control, channel_closed};
  WebRtcStream built(std::move(parts), {fingerprint, endpoint, timeout_ms, relay_only});
  built.mark_secured();

  const std::string key = (answering ? "answer:" : "offer:") + fingerprint;
  std::lock_guard lock(cache.mutex);
  if (auto cached = cache.entries.find(key); cached != cache.entries.end() && reusable(cached->second, relay_only)) {
    // A concurrent set-up of the same offer stored its stream first: keep that one.
    built.spawn_peer_close();
    co_return hand_out(cached->second);
  }
  cache.entries.insert_or_assign(key, built);
  co_return hand_out(built);
}

}  // namespace vqx::webrtc
