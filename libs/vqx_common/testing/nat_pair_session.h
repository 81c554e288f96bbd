#pragma once

#include <cstdint>
#include <optional>

#include "stream/asio.h"

namespace vqx::tcp::testing {

namespace asio = boost::asio;

// How one listener of rendezvous_test_server --nat-pair answers NAT tests.
struct NatPairAnswers {
  // What stands where the answer would: the answer itself, the end of the connection, or a
  // frame that decodes as no message.
  enum class Reply { answer, close, undecodable };

  unsigned short listen_port = 0;
  std::optional<std::int32_t> port;  // the port to answer with; none: the source port seen
  int key_exchanges_first = 0;       // KeyExchange frames sent before each answer
  Reply reply = Reply::answer;
};

// Answers each NatTestRequest on the connection as `answers` say, printing
// "nat test on LISTEN from ADDR:PORT" for it.
asio::awaitable<void> nat_pair_session(asio::ip::tcp::socket socket, NatPairAnswers answers);

}  // namespace vqx::tcp::testing
