#include "sessions/synthetic_peer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "sessions/session_registry.h"

namespace marovane::standin {

namespace {

using Json = nlohmann::ordered_json;
using Bgra = std::array<std::uint8_t, 4>;

constexpr Bgra kRed{0, 0, 255, 255};
constexpr Bgra kGreen{0, 255, 0, 255};
constexpr Bgra kBlue{255, 0, 0, 255};
constexpr Bgra kWhite{255, 255, 255, 255};
constexpr Bgra kBlack{0, 0, 0, 255};
constexpr Bgra kYellow{0, 255, 255, 255};
constexpr Bgra kCyan{255, 255, 0, 255};
constexpr Bgra kMagenta{255, 0, 255, 255};
constexpr FrameSize kFallbackSize{1280, 720};

// The resolutions the view's first display offers.
Json resolutions(const PeerConfiguration& peer, PeerView view) {
  if (peer.resolutions.is_array()) return {{"resolutions", peer.resolutions}};
  const FrameSize size = displaySize(peer, 0, view);
  Json list = Json::array({{{"width", size.width}, {"height", size.height}}});
  for (const FrameSize smaller : {FrameSize{1024, 768}, FrameSize{800, 600}}) {
    if (smaller.width < size.width) list.push_back({{"width", smaller.width}, {"height", smaller.height}});
  }
  return {{"resolutions", list}};
}

void fillRow(std::uint8_t* row, std::int32_t from, std::int32_t to, const Bgra& colour) {
  for (std::int32_t x = from; x < to; ++x) std::memcpy(row + std::size_t(x) * 4, colour.data(), 4);
}

// The frame's rows from the `row` of one stripe pattern, with the moving mark on them.
std::vector<std::uint8_t> markedFrame(FrameSize size, std::uint64_t frameNumber,
                                      const std::vector<std::uint8_t>& firstRow,
                                      const std::vector<std::uint8_t>& secondRow, std::int32_t secondFrom,
                                      std::vector<std::uint8_t> reuse) {
  const std::size_t stride = std::size_t(size.width) * 4;
  // Every byte is written below: a buffer of the right size is not cleared first.
  std::vector<std::uint8_t> bytes = std::move(reuse);
  bytes.resize(stride * std::size_t(size.height));
  for (std::int32_t y = 0; y < size.height; ++y) {
    std::memcpy(bytes.data() + std::size_t(y) * stride, (y < secondFrom ? firstRow : secondRow).data(), stride);
  }
  const FramePoint mark = markPosition(size, frameNumber);
  for (std::int32_t y = mark.y; y < std::min(size.height, mark.y + kMarkSize); ++y) {
    fillRow(bytes.data() + std::size_t(y) * stride, mark.x, std::min(size.width, mark.x + kMarkSize), kBlack);
  }
  return bytes;
}

}  // namespace

PeerView peerViewOf(const std::string& sessionId) {
  const auto kind = SessionRegistry::instance().kindOf(sessionId);
  return kind == SessionKind::kViewCamera ? PeerView::cameras : PeerView::screens;
}

Json viewDisplays(const PeerConfiguration& peer, PeerView view) {
  if (view == PeerView::screens) return peer.displays;
  Json displays = Json::array();
  if (!peer.cameras.is_array()) return displays;
  std::int64_t x = 0;
  for (const Json& camera : peer.cameras) {
    const std::int64_t width = camera.is_object() ? camera.value("width", 0) : 0;
    const std::int64_t height = camera.is_object() ? camera.value("height", 0) : 0;
    displays.push_back({{"x", x},
                        {"y", 0},
                        {"width", width},
                        {"height", height},
                        {"cursor_embedded", 0},
                        {"original_width", width},
                        {"original_height", height},
                        {"scaled_width", width}});
    x += width;
  }
  return displays;
}

std::vector<Json> openingEvents(const PeerConfiguration& peer, PeerView view) {
  Json permission{{"name", "permission"},
                  {"keyboard", "true"},
                  {"clipboard", "true"},
                  {"audio", "true"},
                  {"file", "true"},
                  {"restart", "true"},
                  {"recording", "true"},
                  {"block_input", "true"}};
  for (const auto& [name, on] : peer.permissions) permission[name] = on ? "true" : "false";
  return {
      {{"name", "connection_ready"}, {"secure", "true"}, {"direct", "true"}, {"stream_type", ""}},
      {{"name", "peer_info"},
       {"version", peer.version},
       {"username", "standin"},
       {"hostname", "standin-peer"},
       {"platform", peer.platform},
       {"sas_enabled", "false"},
       {"current_display", "0"},
       {"displays", viewDisplays(peer, view).dump()},
       {"features", R"({"privacy_mode":false})"},
       {"resolutions", resolutions(peer, view).dump()},
       {"platform_additions", peer.platformAdditions.dump()}},
      permission,
  };
}

Json cursorPositionEvent() { return {{"name", "cursor_position"}, {"x", "960"}, {"y", "180"}}; }

std::vector<std::uint8_t> cursorColors() {
  std::vector<std::uint8_t> colors;
  colors.reserve(std::size_t(kCursorSize) * kCursorSize * 4);
  for (std::int32_t i = 0; i < kCursorSize * kCursorSize; ++i) colors.insert(colors.end(), {255, 0, 255, 255});
  return colors;
}

FrameSize displaySize(const PeerConfiguration& peer, std::int32_t display, PeerView view) {
  const Json displays = viewDisplays(peer, view);
  if (!displays.is_array() || displays.empty()) return kFallbackSize;
  const Json& entry =
      display >= 0 && std::size_t(display) < displays.size() ? displays[std::size_t(display)] : displays[0];
  const Json width = entry.value("width", Json());
  const Json height = entry.value("height", Json());
  if (!width.is_number_integer() || !height.is_number_integer() || width.get<int>() <= 0 || height.get<int>() <= 0) {
    return kFallbackSize;
  }
  return {width.get<std::int32_t>(), height.get<std::int32_t>()};
}

FramePoint markPosition(FrameSize size, std::uint64_t frameNumber) {
  const std::int64_t roomX = std::max(1, size.width - kMarkSize);
  const std::int64_t roomY = std::max(1, size.height - kMarkSize);
  return {static_cast<std::int32_t>((frameNumber * 8) % roomX), static_cast<std::int32_t>((frameNumber * 4) % roomY)};
}

std::vector<std::uint8_t> quadrantFrame(FrameSize size, std::uint64_t frameNumber, std::vector<std::uint8_t> reuse) {
  const std::size_t stride = std::size_t(size.width) * 4;
  const std::int32_t midX = size.width / 2;
  // Each half is built once as a row and copied down.
  std::vector<std::uint8_t> top(stride), bottom(stride);
  fillRow(top.data(), 0, midX, kRed);
  fillRow(top.data(), midX, size.width, kGreen);
  fillRow(bottom.data(), 0, midX, kBlue);
  fillRow(bottom.data(), midX, size.width, kWhite);
  return markedFrame(size, frameNumber, top, bottom, size.height / 2, std::move(reuse));
}

std::vector<std::uint8_t> barsFrame(FrameSize size, std::uint64_t frameNumber, std::vector<std::uint8_t> reuse) {
  std::vector<std::uint8_t> row(std::size_t(size.width) * 4);
  const std::int32_t third = size.width / 3;
  fillRow(row.data(), 0, third, kYellow);
  fillRow(row.data(), third, size.width - third, kCyan);
  fillRow(row.data(), size.width - third, size.width, kMagenta);
  return markedFrame(size, frameNumber, row, row, size.height, std::move(reuse));
}

std::vector<std::uint8_t> viewFrame(PeerView view, FrameSize size, std::uint64_t frameNumber,
                                    std::vector<std::uint8_t> reuse) {
  return view == PeerView::cameras ? barsFrame(size, frameNumber, std::move(reuse))
                                   : quadrantFrame(size, frameNumber, std::move(reuse));
}

void stampFrame(std::vector<std::uint8_t>& frame) {
  if (frame.size() < kStampBytes) return;
  const auto now = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  for (std::size_t i = 0; i < kStampBytes; ++i) frame[i] = static_cast<std::uint8_t>(now >> (8 * i));
}

}  // namespace marovane::standin
