#include "vqx_common/testing/serve_requests.h"

namespace vqx::tcp::testing {

asio::awaitable<void> serve_requests(stream::TransportStream& stream, Responder respond) {
  for (;;) {
    auto received = co_await stream.next();
    if (!received || !*received) co_return;
    auto request = protos::RendezvousEnvelope::merge_from((*received)->bytes());
    if (!request) co_return;
    if (auto answer = respond(*request)) {
      if (auto sent = co_await stream.send(*answer); !sent) co_return;
    }
  }
}

}  // namespace vqx::tcp::testing
