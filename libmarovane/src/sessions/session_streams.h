#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace marovane::standin {

// The open item streams of sessions and the frame slot of each of their shown displays. A
// session may have several streams (a tab moved to another window opens a second one under the
// same session id). A slot holds one BGRA frame; it is in flight from the moment it is filled
// until the UI releases it, and is never filled again while in flight, so the bytes the UI reads
// in place stay unchanged until it calls session_next_rgba.
//
// The exports (UI threads) and the peer (worker thread) share it; every member takes the one
// lock briefly and none waits for anything else.
class SessionStreams {
 public:
  static SessionStreams& instance();

  enum class Fill { Filled, InFlight, NoStream };

  void open(std::int64_t port, std::string sessionId, std::vector<std::int32_t> displays);
  // The session's open streams, oldest first.
  std::vector<std::int64_t> ports(const std::string& sessionId);
  std::optional<std::string> sessionOf(std::int64_t port);

  // Starts the stream's peer afresh: what was scheduled for an older generation is dropped.
  std::optional<std::uint64_t> nextGeneration(std::int64_t port);
  bool isCurrent(std::int64_t port, std::uint64_t generation);

  std::vector<std::int32_t> displays(std::int64_t port);
  void setDisplays(const std::string& sessionId, const std::vector<std::int32_t>& displays);
  // True the first time it is asked for the display since the stream's peer (re)started: the
  // Texture item that announces the display's texture is then due.
  bool announceTexture(std::int64_t port, std::int32_t display);
  // The number of the next frame made for the stream (counts from 0).
  std::uint64_t takeFrameNumber(std::int64_t port);
  // How many frames were made for the stream so far.
  std::uint64_t framesMade(std::int64_t port);

  bool slotFree(std::int64_t port, std::int32_t display);
  // The buffer of the display's last frame once the UI released it, for the next frame to be
  // drawn into (empty while it is in flight or before the first frame).
  std::vector<std::uint8_t> takeSpare(std::int64_t port, std::int32_t display);
  Fill fill(std::int64_t port, std::int32_t display, std::vector<std::uint8_t> bytes);
  // The in-flight frame of the session's display: that of its newest stream that holds one.
  const std::uint8_t* frame(const std::string& sessionId, std::int32_t display, std::size_t* size);
  void release(const std::string& sessionId, std::int32_t display);

  // Forgets one stream (its port is closed) with its slots.
  void forget(std::int64_t port);
  // Forgets the session's streams with their slots; returns their ports.
  std::vector<std::int64_t> closeSession(const std::string& sessionId);
  void clear();

 private:
  SessionStreams() = default;

  struct Slot {
    std::vector<std::uint8_t> bytes;
    bool inFlight = false;
  };
  struct Stream {
    std::int64_t port = 0;
    std::string sessionId;
    std::vector<std::int32_t> displays;
    std::uint64_t generation = 0;
    std::uint64_t frames = 0;
    std::map<std::int32_t, Slot> slots;
    std::set<std::int32_t> announcedTextures;
  };

  Stream* find(std::int64_t port);  // the caller holds mutex_
  Slot* inFlightSlot(const std::string& sessionId, std::int32_t display);  // the caller holds mutex_

  std::mutex mutex_;  // guards streams_
  std::list<Stream> streams_;  // nodes stay put: the UI reads frame bytes in place
};

}  // namespace marovane::standin
