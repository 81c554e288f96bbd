#include "sessions/peer_flow.h"

#include <algorithm>

#include "behaviours/test_configuration.h"
#include "sessions/peer_scheduler.h"
#include "sessions/session_login.h"
#include "sessions/session_registry.h"
#include "sessions/session_streams.h"
#include "sessions/synthetic_peer.h"
#include "sessions/texture_targets.h"
#include "standin/core_state.h"
#include "standin/messages.h"
#include "standin/post_worker.h"

namespace marovane::standin {

namespace {

// Frame n of a stream is due at start + n * 1000 / fps ms: on the clock, so that neither the
// rounding of the period nor the time a frame takes to make adds up. A peer that fell behind
// skips the frames whose time has passed rather than sending them in a burst.
void scheduleFrame(std::int64_t port, std::uint64_t generation, std::int64_t startMs, std::int32_t fps, std::uint64_t n) {
  const auto due = startMs + static_cast<std::int64_t>(n * 1000 / static_cast<std::uint64_t>(fps));
  PeerScheduler::instance().at(due, [port, generation, startMs, fps, n] {
    if (!SessionStreams::instance().isCurrent(port, generation)) return;
    for (std::int32_t display : SessionStreams::instance().displays(port)) showFrame(port, display);
    const std::int64_t now = PeerScheduler::instance().now();
    const auto current = static_cast<std::uint64_t>(std::max<std::int64_t>(0, now - startMs)) * static_cast<std::uint64_t>(fps) / 1000;
    scheduleFrame(port, generation, startMs, fps, std::max(n + 1, current));
  });
}

void postEvent(std::int64_t port, std::uint64_t generation, const nlohmann::ordered_json& event) {
  if (SessionStreams::instance().isCurrent(port, generation)) postItem(port, eventItem(event.dump()));
}

CursorShapes::Shape peerCursor() { return {0, 0, kCursorSize, kCursorSize, cursorColors()}; }

PeerView viewOfPort(std::int64_t port) {
  const std::optional<std::string> sessionId = SessionStreams::instance().sessionOf(port);
  return sessionId ? peerViewOf(*sessionId) : PeerView::screens;
}

}  // namespace

PortMessage* eventItem(const std::string& text) { return newList({newInt32(0), newText(text)}); }

PortMessage* rgbaItem(std::int32_t display) { return newList({newInt32(1), newInt64(display)}); }

PortMessage* textureItem(std::int32_t display, bool gpu) {
  return newList({newInt32(2), newInt64(display), newBool(gpu)});
}

bool postCursor(std::int64_t port, const std::string& id, CursorShapes::Shape shape) {
  if (auto sessionId = SessionStreams::instance().sessionOf(port)) CursorShapes::instance().keep(*sessionId, id, shape);
  return postItem(port, newList({newInt32(3), newText(id), newInt32(shape.hotx), newInt32(shape.hoty),
                                 newInt32(shape.width), newInt32(shape.height),
                                 newTypedList(MV_ELEMENT_UINT8, shape.colors.data(), shape.colors.size(), 1)}));
}

void forgetStream(std::int64_t port) {
  SessionStreams::instance().forget(port);
  CoreState::instance().removeSessionStream(port);
}

bool postItem(std::int64_t port, PortMessage* item) {
  if (postMessage(port, successReply(item))) return true;
  forgetStream(port);
  return false;
}

constexpr std::int64_t kCursorMoveAfterMs = 500;

void postSessionEvent(const std::string& sessionId, const nlohmann::ordered_json& event, std::int64_t afterMs) {
  PeerScheduler::instance().after(afterMs, [sessionId, text = event.dump()] {
    for (std::int64_t port : SessionStreams::instance().ports(sessionId)) postItem(port, eventItem(text));
  });
}

void restartSessionPeers(const std::string& sessionId) {
  for (std::int64_t port : SessionStreams::instance().ports(sessionId)) startPeer(port);
}

void startPeer(std::int64_t port) {
  const auto generation = SessionStreams::instance().nextGeneration(port);
  if (!generation) return;
  // A session that still owes the peer an answer meets its question, and nothing else yet.
  if (const auto session = SessionStreams::instance().sessionOf(port)) {
    if (auto prompt = loginPrompt(*session)) {
      PeerScheduler::instance().after(0, [port, generation = *generation, prompt = std::move(*prompt)] {
        postEvent(port, generation, prompt);
      });
      return;
    }
  }
  const auto configuration = testConfiguration();  // held: a restart may replace it meanwhile
  const PeerConfiguration& peer = configuration->peer;
  PeerScheduler& scheduler = PeerScheduler::instance();
  // A camera has no cursor.
  const bool screens = viewOfPort(port) == PeerView::screens;
  const std::optional<std::string> sessionId = SessionStreams::instance().sessionOf(port);
  const std::optional<SessionKind> kind = sessionId ? SessionRegistry::instance().kindOf(*sessionId) : std::nullopt;
  // File transfer, terminal and port forward have no picture: the opening events only.
  const bool pictureless =
      kind == SessionKind::kFileTransfer || kind == SessionKind::kTerminal || kind == SessionKind::kPortForward;
  if (peer.defaultFlow && pictureless) {
    std::vector<nlohmann::ordered_json> events = openingEvents(peer, viewOfPort(port));
    if (kind == SessionKind::kFileTransfer) {
      const auto peerId = SessionRegistry::instance().peerIdOf(*sessionId);
      if (auto lastJob = peerId ? lastJobEvent(*peerId) : std::nullopt) events.push_back(std::move(*lastJob));
    }
    scheduler.after(0, [port, generation = *generation, events = std::move(events)] {
      for (const auto& event : events) postEvent(port, generation, event);
    });
  } else if (peer.defaultFlow) {
    scheduler.after(0, [port, generation = *generation, events = openingEvents(peer, viewOfPort(port)), screens] {
      for (const auto& event : events) postEvent(port, generation, event);
      if (!screens || !SessionStreams::instance().isCurrent(port, generation)) return;
      postCursor(port, kCursorId, peerCursor());
    });
    // The peer moves its mouse into the green quadrant once, a while after the start: by then the
    // UI has shown its first frame, whose placing of the cursor at the display origin would
    // otherwise undo the move.
    if (screens) {
      scheduler.after(kCursorMoveAfterMs, [port, generation = *generation] {
        postEvent(port, generation, cursorPositionEvent());
      });
    }
    if (peer.fps > 0) {
      // A texture's first frame is announced by a Texture item, which ends the UI's wait for an
      // image: it comes a frame later, after the opening events had their turn.
      const std::int64_t start = scheduler.now() + (peer.frames == FrameDelivery::Rgba ? 0 : 1000 / peer.fps);
      scheduleFrame(port, *generation, start, peer.fps, 0);
    }
  }
  for (const ScriptedEvent& scripted : peer.events) {
    scheduler.after(scripted.afterMs, [port, generation = *generation, event = scripted.event] {
      postEvent(port, generation, event);
    });
  }
}

FrameResult postFrame(std::int64_t port, std::int32_t display, std::vector<std::uint8_t> bytes) {
  switch (SessionStreams::instance().fill(port, display, std::move(bytes))) {
    case SessionStreams::Fill::NoStream: return FrameResult::NoStream;
    case SessionStreams::Fill::InFlight: return FrameResult::InFlight;
    case SessionStreams::Fill::Filled: break;
  }
  return postItem(port, rgbaItem(display)) ? FrameResult::Posted : FrameResult::NoStream;
}

FrameResult makeFrame(std::int64_t port, std::int32_t display) {
  SessionStreams& streams = SessionStreams::instance();
  if (!streams.sessionOf(port)) return FrameResult::NoStream;
  // Checked first so that no frame is drawn for a slot the UI still reads.
  if (!streams.slotFree(port, display)) return FrameResult::InFlight;
  const PeerView view = viewOfPort(port);
  const auto configuration = testConfiguration();
  const FrameSize size = displaySize(configuration->peer, display, view);
  std::vector<std::uint8_t> frame = viewFrame(view, size, streams.takeFrameNumber(port), streams.takeSpare(port, display));
  // Last, so that the stamp is the moment the frame is handed over.
  if (configuration->peer.stamp) stampFrame(frame);
  return postFrame(port, display, std::move(frame));
}

FrameResult showFrame(std::int64_t port, std::int32_t display) {
  const auto configuration = testConfiguration();
  const PeerConfiguration& peer = configuration->peer;
  if (peer.frames == FrameDelivery::Rgba) return makeFrame(port, display);
  SessionStreams& streams = SessionStreams::instance();
  const std::optional<std::string> sessionId = streams.sessionOf(port);
  if (!sessionId) return FrameResult::NoStream;
  const bool gpu = peer.frames == FrameDelivery::GpuTexture;
  if (streams.announceTexture(port, display) && !postItem(port, textureItem(display, gpu))) return FrameResult::NoStream;
  const PeerView view = peerViewOf(*sessionId);
  const FrameSize size = displaySize(peer, display, view);
  const auto kind = gpu ? TextureTargets::Kind::Gpu : TextureTargets::Kind::Pixelbuffer;
  const auto written = TextureTargets::instance().write(*sessionId, display, kind,
                                                        viewFrame(view, size, streams.takeFrameNumber(port)),
                                                        size.width, size.height);
  return written == TextureTargets::Write::Written ? FrameResult::Posted : FrameResult::NoTexture;
}

int stepSession(const std::string& sessionId) {
  int posted = 0;
  for (std::int64_t port : SessionStreams::instance().ports(sessionId)) {
    for (std::int32_t display : SessionStreams::instance().displays(port)) {
      if (showFrame(port, display) == FrameResult::Posted) ++posted;
    }
  }
  return posted;
}

void resendCursor(const std::string& sessionId) {
  if (peerViewOf(sessionId) == PeerView::cameras) return;
  for (std::int64_t port : SessionStreams::instance().ports(sessionId)) {
    if (postCursor(port, kCursorId, peerCursor())) postItem(port, eventItem(cursorPositionEvent().dump()));
  }
}

void closeSessionStreams(const std::string& sessionId) {
  CursorShapes::instance().forget(sessionId);
  TextureTargets::instance().forgetSession(sessionId);
  for (std::int64_t port : SessionStreams::instance().closeSession(sessionId)) {
    CoreState::instance().removeSessionStream(port);
    postMessage(port, successReply(eventItem("close")));
  }
}

}  // namespace marovane::standin
