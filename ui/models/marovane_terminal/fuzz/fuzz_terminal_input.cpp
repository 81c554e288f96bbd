// Feeds arbitrary bytes through the terminal's input scanner twice: in one write, and cut into
// writes of lengths that the first byte chooses. The scanner keeps its state across writes, so
// both runs must hand on the same things in the same order: the bytes for the emulator, the
// OSC 52 arguments (never more than kMaxOscBody + 1 bytes in all), the scrollback erasures and
// the mode changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "models/marovane_terminal/terminal_input_scanner.h"

using marovane::ui::TerminalInputScanner;

namespace {

// What the scanner handed on, each step as text; consecutive pass-throughs as one.
class Recorder final : public TerminalInputScanner::Sink {
 public:
  void passThrough(const char* bytes, std::size_t size) override {
    if (steps.empty() || steps.back().rfind("pass:", 0) != 0) steps.emplace_back("pass:");
    steps.back().append(bytes, size);
  }
  void clipboardOsc(std::vector<std::string> arguments) override {
    std::size_t total = 0;
    std::string step = "osc52";
    for (const std::string& argument : arguments) {
      total += argument.size();
      step += ";" + argument;
    }
    if (total > TerminalInputScanner::kMaxOscBody + 1) std::abort();
    steps.push_back(std::move(step));
  }
  void eraseScrollback() override { steps.emplace_back("erase"); }
  void privateMode(int mode, bool on) override { steps.push_back("mode:" + std::to_string(mode) + (on ? "h" : "l")); }

  std::vector<std::string> steps;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned cut = data[0];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;

  Recorder whole;
  TerminalInputScanner().feed(bytes, length, whole);

  Recorder pieces;
  TerminalInputScanner scanner;
  for (std::size_t at = 0, i = 0; at < length; ++i) {
    const std::size_t piece = std::min<std::size_t>(length - at, (cut + i * 7) % 16 + 1);
    scanner.feed(bytes + at, piece, pieces);
    at += piece;
  }
  if (whole.steps != pieces.steps) std::abort();
  return 0;
}
