// tcp_echo_server [--port N]: a TCP echo server on 127.0.0.1 for trying tunnels by hand. Prints
// "listening PORT" once bound and serves until it is stopped.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "vqx_common/testing/echo_server.h"

int main(int argc, char** argv) {
  unsigned long port = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::stoul(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: tcp_echo_server [--port N]\n");
      return 2;
    }
  }
  if (port > 65535) {
    std::fprintf(stderr, "error: no port %lu\n", port);
    return 2;
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  try {
    vqx::tcp::testing::EchoServer server(static_cast<std::uint16_t>(port));
    std::printf("listening %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "error: %s\n", error.what());
    return 1;
  }
  return 0;
}
