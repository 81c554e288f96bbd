#include "models/marovane_terminal/terminal_input_scanner.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace marovane::ui {

namespace {

constexpr unsigned char kEsc = 0x1b;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1a;
// Long enough for any code the scanner must recognise; longer codes are passed on at once.
constexpr std::size_t kMaxHeldOscCode = 10;
constexpr std::size_t kMaxCsiParams = 64;

bool isCancel(unsigned char byte) { return byte == kCan || byte == kSub; }

}  // namespace

void TerminalInputScanner::flushRun(Sink& sink, const char* end) {
  if (end > runStart_) sink.passThrough(runStart_, static_cast<std::size_t>(end - runStart_));
  runStart_ = end;
}

void TerminalInputScanner::passHeld(Sink& sink, const char* at) {
  flushRun(sink, at);
  if (!held_.empty()) sink.passThrough(held_.data(), held_.size());
  held_.clear();
}

void TerminalInputScanner::feed(const char* bytes, std::size_t size, Sink& sink) {
  runStart_ = bytes;
  const char* p = bytes;
  const char* const end = bytes + size;
  // An ESC is withheld until the byte after it shows whether it opens an OSC 52.
  auto holdEscape = [&](const char* at) {
    flushRun(sink, at);
    held_.assign(1, static_cast<char>(kEsc));
    state_ = State::escape;
    runStart_ = at + 1;
  };
  while (p < end) {
    const auto byte = static_cast<unsigned char>(*p);
    switch (state_) {
      case State::ground: {
        const void* esc = std::memchr(p, kEsc, static_cast<std::size_t>(end - p));
        if (esc == nullptr) {
          p = end;
          continue;
        }
        p = static_cast<const char*>(esc);
        holdEscape(p);
        break;
      }
      case State::escape:
        if (byte == ']') {
          held_.push_back(']');
          state_ = State::oscCode;
          runStart_ = p + 1;
          break;
        }
        passHeld(sink, p);
        if (byte == kEsc) {
          holdEscape(p);
          break;
        }
        afterEscape(byte, sink);
        break;
      case State::oscCode:
        if (byte >= '0' && byte <= '9' && held_.size() < kMaxHeldOscCode) {
          held_.push_back(static_cast<char>(byte));
          runStart_ = p + 1;
          break;
        }
        if (byte == ';' && held_ == "\x1b]52") {
          held_.clear();
          oscBody_.clear();
          state_ = State::clipboard;
          runStart_ = p + 1;
          break;
        }
        passHeld(sink, p);
        if (byte == kEsc) {
          holdEscape(p);
        } else if (byte == kBel || isCancel(byte)) {
          state_ = State::ground;
        } else {
          state_ = State::oscPass;
        }
        break;
      case State::oscPass:
      case State::string:
        if (byte == kEsc) {
          holdEscape(p);
        } else if (isCancel(byte) || (byte == kBel && state_ == State::oscPass)) {
          state_ = State::ground;
        }
        break;
      case State::clipboard: {
        // The body up to its terminator in one step.
        const char* stop = p;
        while (stop < end) {
          const auto c = static_cast<unsigned char>(*stop);
          if (c == kBel || c == kEsc || isCancel(c)) break;
          ++stop;
        }
        const std::size_t room = oscBody_.size() <= kMaxOscBody ? kMaxOscBody + 1 - oscBody_.size() : 0;
        const auto span = static_cast<std::size_t>(stop - p);
        oscBody_.append(p, std::min(span, room));
        p = stop;
        runStart_ = p;
        if (p == end) continue;
        const auto c = static_cast<unsigned char>(*p);
        if (c == kBel) {
          deliverClipboard(sink);
        } else if (c == kEsc) {
          state_ = State::clipboardEsc;
        } else {
          oscBody_.clear();
          state_ = State::ground;
        }
        runStart_ = p + 1;
        break;
      }
      case State::clipboardEsc:
        if (byte == '\\') {
          deliverClipboard(sink);
          runStart_ = p + 1;
          break;
        }
        // Not a string terminator: the OSC is dropped and the ESC starts whatever follows.
        std::string().swap(oscBody_);
        held_.assign(1, static_cast<char>(kEsc));
        state_ = State::escape;
        runStart_ = p;
        continue;  // the same byte again, now after the ESC
      case State::csi:
        if (byte == kEsc) {
          holdEscape(p);
        } else if (isCancel(byte)) {
          state_ = State::ground;
        } else if (byte < 0x20) {
          // Executed inside the sequence; it goes on.
        } else if (byte >= 0x3c && byte <= 0x3f && csiParams_.empty() && csiLeader_ == 0 && !csiIntermediate_) {
          csiLeader_ = static_cast<char>(byte);
        } else if (byte >= 0x30 && byte <= 0x3b) {
          if (csiParams_.size() < kMaxCsiParams) csiParams_.push_back(static_cast<char>(byte));
        } else if (byte >= 0x20 && byte <= 0x2f) {
          csiIntermediate_ = true;
        } else if (byte >= 0x40 && byte <= 0x7e) {
          state_ = State::ground;
          if (csiLeader_ == 0 && !csiIntermediate_ && csiParams_ == "3" && byte == 'J') {
            flushRun(sink, p + 1);
            sink.eraseScrollback();
          } else if (csiLeader_ == '?' && !csiIntermediate_ && (byte == 'h' || byte == 'l')) {
            flushRun(sink, p + 1);
            finishCsi(byte, sink);
          }
        }
        break;
    }
    ++p;
  }
  flushRun(sink, end);
  runStart_ = nullptr;
}

void TerminalInputScanner::afterEscape(unsigned char byte, Sink&) {
  switch (byte) {
    case '[':
      csiParams_.clear();
      csiLeader_ = 0;
      csiIntermediate_ = false;
      state_ = State::csi;
      return;
    case 'P':
    case 'X':
    case '^':
    case '_':
      state_ = State::string;
      return;
    default:
      state_ = State::ground;
      return;
  }
}

void TerminalInputScanner::finishCsi(unsigned char final, Sink& sink) {
  if (csiLeader_ != '?' || csiIntermediate_ || (final != 'h' && final != 'l')) return;
  const bool on = final == 'h';
  std::size_t start = 0;
  while (start <= csiParams_.size()) {
    std::size_t stop = csiParams_.find(';', start);
    if (stop == std::string::npos) stop = csiParams_.size();
    int mode = 0;
    const char* first = csiParams_.data() + start;
    const char* last = csiParams_.data() + stop;
    const auto [parsed, error] = std::from_chars(first, last, mode);
    if (error == std::errc() && parsed == last && first != last) sink.privateMode(mode, on);
    start = stop + 1;
  }
}

void TerminalInputScanner::deliverClipboard(Sink& sink) {
  state_ = State::ground;
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (true) {
    const std::size_t stop = oscBody_.find(';', start);
    if (stop == std::string::npos) {
      arguments.emplace_back(oscBody_, start);
      break;
    }
    arguments.emplace_back(oscBody_, start, stop - start);
    start = stop + 1;
  }
  // A large body's memory goes back at once.
  std::string().swap(oscBody_);
  sink.clipboardOsc(std::move(arguments));
}

}  // namespace marovane::ui
