#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "generated_bridge/abi/marovane_abi.h"
#include "sessions/cursor_shapes.h"

namespace marovane::standin {

// The synthetic peer behind every session stream, and the posting of session items.

// Session stream items: [0, text], [1, display], [2, display, gpu],
// [3, id, hotx, hoty, width, height, colors].
PortMessage* eventItem(const std::string& text);
PortMessage* rgbaItem(std::int32_t display);

// Keeps the shape in the session's shape cache and posts its cursor item; the item as postItem.
bool postCursor(std::int64_t port, const std::string& id, CursorShapes::Shape shape);

PortMessage* textureItem(std::int32_t display, bool gpu);

// Posts an item to a session stream. When the UI refuses it (it closed the stream, e.g. the tab
// moved to another window) the stream is forgotten with its frame slots, so nothing waits for a
// frame that will never be released. Returns whether it was delivered.
bool postItem(std::int64_t port, PortMessage* item);

// Posts a session event to every open stream of the session after `afterMs` of the peers' clock.
void postSessionEvent(const std::string& sessionId, const nlohmann::ordered_json& event, std::int64_t afterMs = 0);

// Starts the peer of every open stream of the session anew, as a reconnect does.
void restartSessionPeers(const std::string& sessionId);

// (Re)starts the peer of a stream: the opening events, the cursor, the frames and the
// configured events, timed from now. Whatever the previous start still had scheduled is dropped.
void startPeer(std::int64_t port);

// Posted: an Rgba item was posted or the frame went into the display's texture; NoTexture: the
// peer draws into a texture that the UI has not registered (the frame is dropped).
enum class FrameResult { Posted, InFlight, NoStream, NoTexture };
// Fills the stream's slot of the display with the peer's next frame, or with the given bytes,
// and posts the Rgba item; a slot in flight is left alone.
FrameResult makeFrame(std::int64_t port, std::int32_t display);
// The peer's next frame of the display as it is configured to deliver it: an Rgba item
// (makeFrame) or drawn into the display's registered texture, announced first by a Texture item.
FrameResult showFrame(std::int64_t port, std::int32_t display);
FrameResult postFrame(std::int64_t port, std::int32_t display, std::vector<std::uint8_t> bytes);

// A frame of every display each stream of the session shows, where the slot is free.
// Returns the number of frames posted.
int stepSession(const std::string& sessionId);

// Re-sends the cursor image and its position to the session's streams.
void resendCursor(const std::string& sessionId);

// Ends the session's streams with the item "close" and forgets them with their slots.
void closeSessionStreams(const std::string& sessionId);

// The "load_last_job" event of a peer that has an unfinished transfer stored.
std::optional<nlohmann::ordered_json> lastJobEvent(const std::string& peerId);

// Forgets a stream and its slots.
void forgetStream(std::int64_t port);

}  // namespace marovane::standin
