#pragma once

#include <boost/asio/io_context.hpp>

#include <optional>
#include <string>
#include <vector>

#include "protos/rendezvous_envelope.h"
#include "vqx_common/testing/key_exchange_peers.h"
#include "vqx_common/testing/loopback_server.h"

namespace marovane::common::testing {

namespace asio = boost::asio;

// A rendezvous server on 127.0.0.1 for the account-server requests: it opens each connection
// with the key exchange `offer` describes (signed with its own key), records the
// HttpProxyRequests that arrive and answers each with `answer`, or not at all. Runs on the
// test's own io_context; the configuration names it as the rendezvous server and its key.
class RendezvousPeer {
 public:
  RendezvousPeer(asio::io_context& io, vqx::tcp::testing::KeyExchangeOffer offer,
                 std::optional<vqx::protos::RendezvousEnvelope> answer);

  // Points "custom-rendezvous-server" and "key" at this server.
  void configure() const;
  // Closes each connection once a request arrived, without an answer.
  void hang_up_after_request() { hang_up_ = true; }

  const vqx::tcp::testing::ServerSigningKey& key() const { return key_; }
  const std::vector<vqx::protos::HttpProxyRequest>& requests() const { return requests_; }
  // The outcome of the last key exchange: "secured" or the server's error.
  const std::string& handshake() const { return handshake_; }
  std::uint32_t answered_version() const { return answered_version_; }

 private:
  asio::awaitable<void> session(asio::ip::tcp::socket socket);

  vqx::tcp::testing::ServerSigningKey key_;
  vqx::tcp::testing::KeyExchangeOffer offer_;
  std::optional<vqx::protos::RendezvousEnvelope> answer_;
  bool hang_up_ = false;
  std::vector<vqx::protos::HttpProxyRequest> requests_;
  std::string handshake_ = "not reached";
  std::uint32_t answered_version_ = 0;
  vqx::tcp::testing::LoopbackServer server_;
};

// The brand's parameter label with version `version`, signed and flagged as a product server
// signs them.
vqx::tcp::testing::KeyExchangeOffer signed_offer(std::uint32_t version);

// An HttpProxyResponse with the status and body, in its envelope.
vqx::protos::RendezvousEnvelope http_answer(std::int32_t status, const std::string& body,
                                            const std::string& error = "");

}  // namespace marovane::common::testing
