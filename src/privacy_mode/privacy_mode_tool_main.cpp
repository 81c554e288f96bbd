// privacy_mode_tool [--connection N] [--hold MS]: turns privacy mode on through the process's
// service for connection N (default 1) on the X server of DISPLAY and prints "on: true" or the
// error text; after MS milliseconds (default 3000) turns it off and prints "off: true" or the
// error text, then waits MS again before it ends: the server keeps a gamma ramp only while the
// client that set it is connected. A line on standard input ends a wait early, one line per
// wait. The native module's messages go to standard error.
// Exit status 0 when both steps succeeded, 1 otherwise, 2 for bad usage.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "platform/root_dir.h"
#include "privacy_mode/privacy_mode_service.h"

namespace {

template <class Number>
bool read_number(const std::string& text, Number& out) {
  const auto end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && at == end;
}

// Waits `milliseconds`, or until a line comes on standard input that no earlier wait took.
void hold(unsigned milliseconds) {
  static unsigned pending_lines = 0;
  static bool input_ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (pending_lines == 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    if (input_ended) {
      std::this_thread::sleep_for(std::chrono::milliseconds(left));
      return;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, static_cast<int>(left)) <= 0) continue;
    char bytes[256];
    const ssize_t read = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (read <= 0) {
      input_ended = true;
      continue;
    }
    pending_lines += static_cast<unsigned>(std::count(bytes, bytes + read, '\n'));
  }
  --pending_lines;
}

}  // namespace

int main(int argc, char** argv) {
  using marovane::privacy_mode::PrivacyModeImplementation;
  std::int32_t connection = 1;
  unsigned hold_ms = 3000;
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    const bool has_value = i + 1 < argc;
    const bool ok = has_value && ((option == "--connection" && read_number(argv[i + 1], connection)) ||
                                  (option == "--hold" && read_number(argv[i + 1], hold_ms)));
    if (!ok) {
      std::cerr << "usage: privacy_mode_tool [--connection N] [--hold MS]\n";
      return 2;
    }
  }
  marovane::platform::install_root_from_environment();
  auto& service = marovane::privacy_mode::privacy_mode_service();

  const auto on = service.with_current([connection](PrivacyModeImplementation* current) {
    if (current == nullptr) return std::string("no privacy-mode implementation");
    const auto turned = current->turn_on(connection);
    return turned ? std::string("on: true") : turned.error();
  });
  std::cout << on << std::endl;
  hold(hold_ms);

  const auto turned_off = service.turn_off_privacy(connection, std::nullopt);
  const std::string off = !turned_off ? "no privacy-mode implementation" : *turned_off ? "off: true" : turned_off->error();
  std::cout << off << std::endl;
  hold(hold_ms);
  return on == "on: true" && off == "off: true" ? 0 : 1;
}
