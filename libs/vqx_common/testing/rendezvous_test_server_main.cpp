// rendezvous_test_server [--port N]: a stand-in rendezvous server on 127.0.0.1 for tests of
// the connects. Prints "listening PORT", then answers each NatTestRequest with a
// NatTestResponse carrying the source port it saw, until it is stopped.
#include <boost/asio/io_context.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/serve_requests.h"

namespace {

namespace asio = boost::asio;
using namespace vqx;

asio::awaitable<void> answer_nat_tests(asio::ip::tcp::socket socket) {
  boost::system::error_code error;
  const auto peer = socket.remote_endpoint(error);
  if (error) co_return;
  auto stream = tcp::testing::framed_stream(std::move(socket));
  co_await tcp::testing::serve_requests(stream, [&](const protos::RendezvousEnvelope& request) {
    std::optional<protos::RendezvousEnvelope> answer;
    if (request.get<protos::NatTestRequest>() != nullptr) {
      protos::NatTestResponse response;
      response.port = peer.port();
      answer = protos::RendezvousEnvelope(response);
    }
    return answer;
  });
}

}  // namespace

int main(int argc, char** argv) {
  unsigned short port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error == std::errc() && end == value.data() + value.size()) continue;
    }
    std::cerr << "usage: rendezvous_test_server [--port N]\n";
    return 2;
  }
  asio::io_context io;
  try {
    tcp::testing::LoopbackServer server(io.get_executor(), answer_nat_tests, port);
    std::cout << "listening " << server.endpoint().port() << std::endl;
    io.run();
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
