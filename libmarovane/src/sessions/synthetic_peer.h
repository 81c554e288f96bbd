#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "behaviours/test_configuration.h"

namespace marovane::standin {

// What the synthetic peer says and shows: the opening events of a connection, its one cursor
// and the frames of its displays. A camera session meets the peer's cameras instead of its
// screens.
enum class PeerView { screens, cameras };

// What the session was added as: a camera session sees the cameras; any other the screens.
PeerView peerViewOf(const std::string& sessionId);

// The displays the peer reports to a session of that view: its configured displays, or one
// display per camera, side by side from x 0.
nlohmann::ordered_json viewDisplays(const PeerConfiguration& peer, PeerView view);

// The events that open a connection, in order: "connection_ready", "peer_info", "permission".
std::vector<nlohmann::ordered_json> openingEvents(const PeerConfiguration& peer, PeerView view = PeerView::screens);
nlohmann::ordered_json cursorPositionEvent();

// The peer's only cursor: a 16 x 16 magenta square with its hot spot at the top-left corner.
inline constexpr const char* kCursorId = "1";
inline constexpr std::int32_t kCursorSize = 16;
std::vector<std::uint8_t> cursorColors();  // RGBA, row after row

struct FrameSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
// The size of a display as the peer lists it (the first display's for an index it lacks).
FrameSize displaySize(const PeerConfiguration& peer, std::int32_t display, PeerView view = PeerView::screens);

// One BGRA frame, rows packed: red, green, blue and white quadrants (top-left, top-right,
// bottom-left, bottom-right) with a black square that moves a step with every frame number.
inline constexpr std::int32_t kMarkSize = 24;
// Each frame is drawn into `reuse` (every byte is written, so a buffer of the right size is not
// cleared first).
std::vector<std::uint8_t> quadrantFrame(FrameSize size, std::uint64_t frameNumber, std::vector<std::uint8_t> reuse = {});
// One BGRA frame of a camera: yellow, cyan and magenta bars from the left, each a third of the
// width, with the same moving black square.
std::vector<std::uint8_t> barsFrame(FrameSize size, std::uint64_t frameNumber, std::vector<std::uint8_t> reuse = {});
// The frame of a display of that view.
std::vector<std::uint8_t> viewFrame(PeerView view, FrameSize size, std::uint64_t frameNumber,
                                    std::vector<std::uint8_t> reuse = {});
// Writes the steady clock's nanoseconds now over the frame's first 8 bytes, little-endian (a
// frame shorter than that is left as it is).
inline constexpr std::size_t kStampBytes = 8;
void stampFrame(std::vector<std::uint8_t>& frame);
// The top-left corner of the black square in that frame.
struct FramePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
FramePoint markPosition(FrameSize size, std::uint64_t frameNumber);

}  // namespace marovane::standin
