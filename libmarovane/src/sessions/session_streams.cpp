#include "sessions/session_streams.h"

#include <algorithm>

namespace marovane::standin {

SessionStreams& SessionStreams::instance() {
  static auto* streams = new SessionStreams;  // outlives the worker thread at exit
  return *streams;
}

SessionStreams::Stream* SessionStreams::find(std::int64_t port) {
  auto it = std::find_if(streams_.begin(), streams_.end(), [port](const Stream& s) { return s.port == port; });
  return it == streams_.end() ? nullptr : &*it;
}

SessionStreams::Slot* SessionStreams::inFlightSlot(const std::string& sessionId, std::int32_t display) {
  // Newest first: a tab moved to another window reads the frames of its own new stream, even
  // while the stream its old window closed still holds one.
  for (auto it = streams_.rbegin(); it != streams_.rend(); ++it) {
    Stream& stream = *it;
    if (stream.sessionId != sessionId) continue;
    auto slot = stream.slots.find(display);
    if (slot != stream.slots.end() && slot->second.inFlight) return &slot->second;
  }
  return nullptr;
}

void SessionStreams::open(std::int64_t port, std::string sessionId, std::vector<std::int32_t> displays) {
  std::lock_guard lock(mutex_);
  std::erase_if(streams_, [port](const Stream& s) { return s.port == port; });
  streams_.push_back(Stream{port, std::move(sessionId), std::move(displays), 0, 0, {}, {}});
}

std::vector<std::int64_t> SessionStreams::ports(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  std::vector<std::int64_t> found;
  for (const Stream& stream : streams_) {
    if (stream.sessionId == sessionId) found.push_back(stream.port);
  }
  return found;
}

std::optional<std::string> SessionStreams::sessionOf(std::int64_t port) {
  std::lock_guard lock(mutex_);
  const Stream* stream = find(port);
  if (stream == nullptr) return std::nullopt;
  return stream->sessionId;
}

std::optional<std::uint64_t> SessionStreams::nextGeneration(std::int64_t port) {
  std::lock_guard lock(mutex_);
  Stream* stream = find(port);
  if (stream == nullptr) return std::nullopt;
  stream->announcedTextures.clear();
  return ++stream->generation;
}

bool SessionStreams::isCurrent(std::int64_t port, std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  const Stream* stream = find(port);
  return stream != nullptr && stream->generation == generation;
}

std::vector<std::int32_t> SessionStreams::displays(std::int64_t port) {
  std::lock_guard lock(mutex_);
  const Stream* stream = find(port);
  return stream == nullptr ? std::vector<std::int32_t>{} : stream->displays;
}

void SessionStreams::setDisplays(const std::string& sessionId, const std::vector<std::int32_t>& displays) {
  std::lock_guard lock(mutex_);
  for (Stream& stream : streams_) {
    if (stream.sessionId == sessionId) stream.displays = displays;
  }
}

bool SessionStreams::announceTexture(std::int64_t port, std::int32_t display) {
  std::lock_guard lock(mutex_);
  Stream* stream = find(port);
  return stream != nullptr && stream->announcedTextures.insert(display).second;
}

std::uint64_t SessionStreams::takeFrameNumber(std::int64_t port) {
  std::lock_guard lock(mutex_);
  Stream* stream = find(port);
  return stream == nullptr ? 0 : stream->frames++;
}

std::uint64_t SessionStreams::framesMade(std::int64_t port) {
  std::lock_guard lock(mutex_);
  Stream* stream = find(port);
  return stream == nullptr ? 0 : stream->frames;
}

bool SessionStreams::slotFree(std::int64_t port, std::int32_t display) {
  std::lock_guard lock(mutex_);
  const Stream* stream = find(port);
  if (stream == nullptr) return false;
  auto it = stream->slots.find(display);
  return it == stream->slots.end() || !it->second.inFlight;
}

std::vector<std::uint8_t> SessionStreams::takeSpare(std::int64_t port, std::int32_t display) {
  std::lock_guard lock(mutex_);
  Stream* stream = find(port);
  if (stream == nullptr) return {};
  auto it = stream->slots.find(display);
  if (it == stream->slots.end() || it->second.inFlight) return {};
  return std::move(it->second.bytes);
}

SessionStreams::Fill SessionStreams::fill(std::int64_t port, std::int32_t display, std::vector<std::uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  Stream* stream = find(port);
  if (stream == nullptr) return Fill::NoStream;
  Slot& slot = stream->slots[display];
  if (slot.inFlight) return Fill::InFlight;
  slot.bytes = std::move(bytes);
  slot.inFlight = true;
  return Fill::Filled;
}

const std::uint8_t* SessionStreams::frame(const std::string& sessionId, std::int32_t display, std::size_t* size) {
  std::lock_guard lock(mutex_);
  const Slot* slot = inFlightSlot(sessionId, display);
  // An Rgba item without a frame has an empty slot: the UI reads size 0 and releases it.
  if (slot == nullptr || slot->bytes.empty()) {
    if (size != nullptr) *size = 0;
    return nullptr;
  }
  if (size != nullptr) *size = slot->bytes.size();
  return slot->bytes.data();
}

void SessionStreams::release(const std::string& sessionId, std::int32_t display) {
  std::lock_guard lock(mutex_);
  // The bytes stay as the next frame's buffer (takeSpare).
  if (Slot* slot = inFlightSlot(sessionId, display)) slot->inFlight = false;
}

void SessionStreams::forget(std::int64_t port) {
  std::lock_guard lock(mutex_);
  std::erase_if(streams_, [port](const Stream& s) { return s.port == port; });
}

std::vector<std::int64_t> SessionStreams::closeSession(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  std::vector<std::int64_t> closed;
  for (const Stream& stream : streams_) {
    if (stream.sessionId == sessionId) closed.push_back(stream.port);
  }
  std::erase_if(streams_, [&sessionId](const Stream& s) { return s.sessionId == sessionId; });
  return closed;
}

void SessionStreams::clear() {
  std::lock_guard lock(mutex_);
  streams_.clear();
}

}  // namespace marovane::standin
