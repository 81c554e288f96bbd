#include "vqx_common/testing/nat_pair_session.h"

#include <iostream>

#include "protos/rendezvous_envelope.h"
#include "vqx_common/testing/loopback_server.h"

namespace vqx::tcp::testing {

asio::awaitable<void> nat_pair_session(asio::ip::tcp::socket socket, NatPairAnswers answers) {
  boost::system::error_code error;
  const auto peer = socket.remote_endpoint(error);
  if (error) co_return;
  auto stream = framed_stream(std::move(socket));
  for (;;) {
    auto received = co_await stream.next();
    if (!received || !*received) co_return;
    auto request = protos::RendezvousEnvelope::merge_from((**received).bytes());
    if (!request || request->get<protos::NatTestRequest>() == nullptr) continue;
    std::cout << "nat test on " << answers.listen_port << " from " << peer << std::endl;
    for (int i = 0; i < answers.key_exchanges_first; ++i) {
      if (!co_await stream.send(protos::RendezvousEnvelope(protos::KeyExchange{}))) co_return;
    }
    if (answers.reply == NatPairAnswers::Reply::close) co_return;
    if (answers.reply == NatPairAnswers::Reply::undecodable) {
      // A field of wire type 7, which no protobuf message has.
      const std::uint8_t garbage[] = {0x0F, 0xFF};
      if (!co_await stream.transport().send(garbage)) co_return;
      continue;
    }
    protos::NatTestResponse response;
    response.port = answers.port.value_or(peer.port());
    if (!co_await stream.send(protos::RendezvousEnvelope(response))) co_return;
  }
}

}  // namespace vqx::tcp::testing
