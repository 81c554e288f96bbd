#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "base/base64.h"
#include "vqx_common/testing/config_test_home.h"
#include "vqx_common/testing/run_to_completion.h"
#include "webrtc/endpoint.h"
#include "webrtc/peer_cache.h"
#include "webrtc/services.h"
#include "webrtc/setup.h"
#include "webrtc/tests/fake_stack.h"

namespace vqx::webrtc::testing {

using Bytes = std::vector<std::uint8_t>;

// Each case runs with a fresh HOME, its own peer cache and a fake stack; the case's io_context
// stands for the WebRTC I/O runtime, so background closes run when the case lets them.
class WebRtcFixture : public config::testing::ConfigTestHome {
 protected:
  std::shared_ptr<const WebRtcServices> services(bool with_runtime = true) {
    auto built = std::make_shared<WebRtcServices>();
    built->stack = &stack_;
    if (with_runtime) built->io = io_.get_executor();
    built->cache = &cache_;
    return built;
  }

  void run(std::function<asio::awaitable<void>()> test) { tcp::testing::run_to_completion(io_, test()); }

  // Runs whatever the case started (background closes, woken waits) until nothing is ready.
  void settle() {
    io_.restart();
    io_.poll();
  }

  // A set-up on this case's fake stack; its error fails the case.
  WebRtcHandoff set_up(const std::string& endpoint, std::uint64_t timeout_ms = 0, bool relay_only = false) {
    WebRtcHandoff handoff;
    run([&]() -> asio::awaitable<void> {
      auto result = co_await start_webrtc_stream(services(), endpoint, timeout_ms, relay_only);
      if (!result) throw std::runtime_error(result.error().message());
      handoff = std::move(*result);
    });
    return handoff;
  }

  // The offering side's stream with its "bootstrap" channel open, claimed as a caller would.
  WebRtcStream open_offer(std::uint64_t timeout_ms = 0) {
    auto handoff = set_up("webrtc://", timeout_ms);
    auto stream = *handoff.take();
    stream.record()->claimed.store(true);
    bootstrap().open();
    return stream;
  }

  FakePeerConnection& last_peer() { return *stack_.peers().back(); }
  FakeDataChannel& bootstrap() { return *last_peer().created_channels().front(); }
  FakeRawChannel& raw() { return *bootstrap().raw(); }

  // An endpoint text holding `json`, or an offer's description.
  static std::string endpoint_of(const std::string& json) {
    return "webrtc://" + encode_base64({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()});
  }
  static std::string offer_endpoint(const std::string& sdp = sample_offer_sdp()) {
    return encode_webrtc_endpoint({SdpType::Offer, sdp}, false).value();
  }

  asio::io_context io_;
  FakeStack stack_;
  PeerCache cache_;
};

}  // namespace vqx::webrtc::testing
