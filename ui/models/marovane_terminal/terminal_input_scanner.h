#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace marovane::ui {

// Reads the byte stream on its way into the emulator library for what that library does not do
// itself, and keeps its state across writes, so a sequence split over several writes is seen
// whole:
// - OSC 52 (clipboard) is taken out of the stream and handed over whole, however long: the
//   library would keep only the last fragment of a long string;
// - CSI 3 J (erase the scrollback) is passed on and then reported, so the history kept outside the
//   library can be cut at that point of the stream;
// - the DEC private modes of mouse reports and bracketed paste are reported as they are set or
//   reset; the sequences themselves still reach the library.
// Everything else passes through unchanged and in order.
class TerminalInputScanner {
 public:
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void passThrough(const char* bytes, std::size_t size) = 0;
    // The arguments of an OSC 52 after its code, split at ";". An argument list whose total size
    // passed `kMaxOscBody` ends with the data cut to one byte more than that.
    virtual void clipboardOsc(std::vector<std::string> arguments) = 0;
    virtual void eraseScrollback() = 0;
    virtual void privateMode(int mode, bool on) = 0;
  };

  // The longest OSC 52 body kept: the Base64 length of 16 MiB, a selection and the separator.
  static constexpr std::size_t kMaxOscBody = 22'369'624 + 64;

  void feed(const char* bytes, std::size_t size, Sink& sink);

 private:
  enum class State {
    ground,
    escape,      // ESC seen and held
    oscCode,     // ESC ] and the code so far, held
    oscPass,     // another OSC, passed on
    clipboard,   // OSC 52 body, swallowed
    clipboardEsc,  // ESC inside it: a terminator follows, or the OSC is dropped
    csi,
    string,  // DCS, SOS, PM, APC: passed on up to ST
  };

  void afterEscape(unsigned char byte, Sink& sink);
  void finishCsi(unsigned char final, Sink& sink);
  void deliverClipboard(Sink& sink);
  void flushRun(Sink& sink, const char* end);
  void passHeld(Sink& sink, const char* at);

  State state_ = State::ground;
  std::string held_;  // bytes withheld until it is known where they go
  std::string oscBody_;
  std::string csiParams_;
  char csiLeader_ = 0;
  bool csiIntermediate_ = false;
  // The pass-through run of the current feed.
  const char* runStart_ = nullptr;
};

}  // namespace marovane::ui
