#include "common/account_server/tests/rendezvous_peer.h"

#include "base/base64.h"
#include "config/config.h"
#include "orlena_brand/brand_profile.h"
#include "protos/rendezvous_envelope.h"

namespace marovane::common::testing {

RendezvousPeer::RendezvousPeer(asio::io_context& io, vqx::tcp::testing::KeyExchangeOffer offer,
                               std::optional<vqx::protos::RendezvousEnvelope> answer)
    : key_(vqx::tcp::testing::ServerSigningKey::generate()),
      offer_(std::move(offer)),
      answer_(std::move(answer)),
      server_(io.get_executor(), [this](asio::ip::tcp::socket socket) { return session(std::move(socket)); }) {
  offer_.answered_version = &answered_version_;
}

void RendezvousPeer::configure() const {
  vqx::config::Config::set_option("custom-rendezvous-server", "127.0.0.1:" + std::to_string(server_.endpoint().port()));
  vqx::config::Config::set_option("key", vqx::encode_base64(key_.public_key));
}

asio::awaitable<void> RendezvousPeer::session(asio::ip::tcp::socket socket) {
  auto stream = vqx::tcp::testing::framed_stream(std::move(socket));
  const auto served = co_await vqx::tcp::testing::serve_key_exchange(stream, key_, offer_);
  handshake_ = served.ok() ? "secured" : served.error().message();
  // Whatever comes is recorded, also after a failed exchange, until the client hangs up.
  for (;;) {
    auto received = co_await stream.next();
    if (!received || !*received) co_return;
    auto envelope = vqx::protos::RendezvousEnvelope::merge_from((*received)->bytes());
    if (!envelope) continue;
    const auto* request = envelope->get<vqx::protos::HttpProxyRequest>();
    if (request == nullptr) continue;
    requests_.push_back(*request);
    if (hang_up_) co_return;
    if (!answer_) continue;
    if (auto sent = co_await stream.send(*answer_); !sent) co_return;
  }
}

vqx::tcp::testing::KeyExchangeOffer signed_offer(std::uint32_t version) {
  vqx::tcp::testing::KeyExchangeOffer offer{version, brand::build_brand_profile().key_exchange_params_label};
  offer.flag_ephemeral = true;
  return offer;
}

vqx::protos::RendezvousEnvelope http_answer(std::int32_t status, const std::string& body, const std::string& error) {
  vqx::protos::HttpProxyResponse response;
  response.status = status;
  response.body.assign(body.begin(), body.end());
  response.error = error;
  return vqx::protos::RendezvousEnvelope(std::move(response));
}

}  // namespace marovane::common::testing
