// The scanner in front of the emulator library: OSC 52 taken out whole however the writes split
// it, CSI 3 J reported at its place in the stream, private modes reported across writes, and
// everything else passed on unchanged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/marovane_terminal/terminal_input_scanner.h"

namespace marovane::ui {
namespace {

// Writes the stream as the library would get it, with the events in brackets where they came.
struct Recorder : TerminalInputScanner::Sink {
  std::string stream;
  std::vector<std::vector<std::string>> clipboards;
  void passThrough(const char* bytes, std::size_t size) override { stream.append(bytes, size); }
  void clipboardOsc(std::vector<std::string> arguments) override {
    stream += "[osc52]";
    clipboards.push_back(std::move(arguments));
  }
  void eraseScrollback() override { stream += "[erase]"; }
  void privateMode(int mode, bool on) override { stream += "[" + std::to_string(mode) + (on ? "+" : "-") + "]"; }
};

// The stream fed in pieces of `piece` bytes.
Recorder scan(const std::string& input, std::size_t piece) {
  Recorder recorder;
  TerminalInputScanner scanner;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    const std::string part = input.substr(at, piece);
    scanner.feed(part.data(), part.size(), recorder);
  }
  return recorder;
}

TEST(TerminalInputScanner, SequencesAreSeenWholeHoweverTheWritesSplitThem) {
  struct Case {
    std::string input;
    std::string stream;
  } cases[] = {
      {"ab\x1b]52;c;aGk=\x07" "cd", "ab[osc52]cd"},
      {"\x1b]52;c;aGk=\x1b\\x", "[osc52]x"},
      // Other OSCs (a title) and other escapes reach the library unchanged.
      {"\x1b]0;title\x07\x1b[1mB\x1b" "7", "\x1b]0;title\x07\x1b[1mB\x1b" "7"},
      {"\x1b]5;x\x07", "\x1b]5;x\x07"},
      {"\x1b]521;x\x07", "\x1b]521;x\x07"},
      {"a\x1b[3Jb", "a\x1b[3J[erase]b"},
      {"\x1b[2J\x1b[?3J\x1b[3;1J", "\x1b[2J\x1b[?3J\x1b[3;1J"},
      {"\x1b[?1002;1006h\x1b[?2004l", "\x1b[?1002;1006h[1002+][1006+]\x1b[?2004l[2004-]"},
      {"\x1b[1002h", "\x1b[1002h"},
      // A cancelled OSC 52 is dropped; an ESC that is no terminator starts the next sequence.
      {"\x1b]52;c;aGk\x18z", "z"},
      {"\x1b]52;c;aGk\x1b[?9h", "\x1b[?9h[9+]"},
      // Inside a DCS string nothing is taken.
      {"\x1bP]52;c;x\x07y\x1b\\", "\x1bP]52;c;x\x07y\x1b\\"},
  };
  for (const Case& c : cases) {
    for (std::size_t piece = 1; piece <= c.input.size(); ++piece) {
      EXPECT_EQ(scan(c.input, piece).stream, c.stream) << "pieces of " << piece;
    }
  }
}

TEST(TerminalInputScanner, ClipboardArgumentsArriveSplitAtSemicolons) {
  const Recorder recorder = scan("\x1b]52;cp;aGk=\x07\x1b]52;;\x07\x1b]52;x\x07", 3);
  ASSERT_EQ(recorder.clipboards.size(), 3u);
  EXPECT_EQ(recorder.clipboards[0], (std::vector<std::string>{"cp", "aGk="}));
  EXPECT_EQ(recorder.clipboards[1], (std::vector<std::string>{"", ""}));
  EXPECT_EQ(recorder.clipboards[2], (std::vector<std::string>{"x"}));
}

TEST(TerminalInputScanner, LongClipboardStringsAreKeptWholeAndCutPastTheLimit) {
  const std::string data(3 * 1024 * 1024, 'A');
  Recorder recorder = scan("\x1b]52;c;" + data + "\x07", 4096);
  ASSERT_EQ(recorder.clipboards.size(), 1u);
  EXPECT_EQ(recorder.clipboards[0].back(), data);

  // Past the limit the data is cut one byte beyond it, so its reader knows it was too long.
  Recorder oversized;
  TerminalInputScanner scanner;
  const std::string head = "\x1b]52;c;";
  scanner.feed(head.data(), head.size(), oversized);
  const std::string chunk(1 << 20, 'A');
  std::size_t sent = 0;
  while (sent < TerminalInputScanner::kMaxOscBody + 10) {
    scanner.feed(chunk.data(), chunk.size(), oversized);
    sent += chunk.size();
  }
  scanner.feed("\x07" "z", 2, oversized);
  ASSERT_EQ(oversized.clipboards.size(), 1u);
  EXPECT_EQ(oversized.clipboards[0][0].size() + 1 + oversized.clipboards[0][1].size(), TerminalInputScanner::kMaxOscBody + 1);
  EXPECT_EQ(oversized.stream, "[osc52]z");
}

}  // namespace
}  // namespace marovane::ui
