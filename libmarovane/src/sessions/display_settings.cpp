// What the synthetic peer does with the display menu's settings: image quality per session, the
// codecs it offers besides VP9, privacy mode by implementation, plugging virtual displays, and
// changing a display's resolution; and the size of this machine's main display.

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "behaviours/define.h"
#include "behaviours/test_configuration.h"
#include "sessions/peer_flow.h"
#include "sessions/peer_scheduler.h"
#include "sessions/session_peer_options.h"
#include "sessions/session_registry.h"
#include "sessions/session_streams.h"

namespace marovane::standin {

namespace {

constexpr const char* kDisplaysAsIndividualWindows = "displays_as_individual_windows";
constexpr const char* kUseAllMyDisplays = "use_all_my_displays_for_the_remote_session";
// A virtual display the peer plugs in: full HD, without a native resolution of its own.
constexpr std::int32_t kVirtualWidth = 1920;
constexpr std::int32_t kVirtualHeight = 1080;
constexpr std::int32_t kMaxAmyuniDisplays = 4;
// This machine's main display as the stand-in reports it.
constexpr std::int32_t kMainDisplayWidth = 1920;
constexpr std::int32_t kMainDisplayHeight = 1080;

// The peer's virtual displays and resized displays, per session.
struct PeerDisplays {
  std::set<std::int32_t> plugged;  // indices from 1, the product's driver
  std::int32_t amyuniCount = 0;
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> resized;
};

struct DisplaysState {
  std::mutex mutex;  // guards sessions
  std::map<std::string, PeerDisplays> sessions;
};

DisplaysState& displaysState() {
  static DisplaysState state;
  return state;
}

void post(const std::string& sessionId, const Json& event) {
  PeerScheduler::instance().after(0, [sessionId, text = event.dump()] {
    for (std::int64_t port : SessionStreams::instance().ports(sessionId)) postItem(port, eventItem(text));
  });
}

std::string optionOf(const std::string& sessionId, const std::string& key) { return peerOption(sessionId, key); }

void setOption(const std::string& sessionId, const std::string& key, const std::string& value) {
  setPeerOption(sessionId, key, value);
}

bool isAmyuni(const PeerConfiguration& peer) { return peer.platformAdditions.value("idd_impl", Json()) == "amyuni_idd"; }

// The configured displays followed by one entry per plugged virtual display.
Json displaysWith(const PeerConfiguration& peer, const PeerDisplays& state) {
  Json displays = peer.displays.is_array() ? peer.displays : Json::array();
  const std::size_t virtuals = isAmyuni(peer) ? std::size_t(state.amyuniCount) : state.plugged.size();
  double right = 0;
  for (const Json& d : displays) right = std::max(right, d.value("x", 0.0) + d.value("width", 0.0));
  for (std::size_t i = 0; i < virtuals; ++i) {
    displays.push_back({{"x", right + double(i) * kVirtualWidth},
                        {"y", 0},
                        {"width", kVirtualWidth},
                        {"height", kVirtualHeight},
                        {"cursor_embedded", 0},
                        {"original_width", 0},
                        {"original_height", 0},
                        {"scaled_width", kVirtualWidth}});
  }
  return displays;
}

Json alternativeCodecs() {
  Json codecs{{"vp8", false}, {"av1", false}, {"h264", false}, {"h265", false}};
  for (const auto& [name, value] : testConfiguration()->peer.codecs.items()) {
    if (codecs.contains(name) && value.is_boolean()) codecs[name] = value;
  }
  return codecs;
}

}  // namespace

void defineDisplaySettings() {
  define<Op::session_get_image_quality>([](const auto& args) -> Json {
    return SessionRegistry::instance().withSettings(args.sessionId, [](SessionSettings& s) { return s.imageQuality; });
  });
  define<Op::session_set_image_quality>([](const auto& args) -> Json {
    SessionRegistry::instance().withSettings(args.sessionId, [&](SessionSettings& s) { s.imageQuality = args.value; });
    return nullptr;
  });
  define<Op::session_alternative_codecs>([](const auto&) -> Json { return alternativeCodecs().dump(); });
  define<Op::session_change_prefer_codec>([](const auto&) -> Json { return nullptr; });
  define<Op::session_get_displays_as_individual_windows>(
      [](const auto& args) -> Json { return optionOf(args.sessionId, kDisplaysAsIndividualWindows); });
  define<Op::session_set_displays_as_individual_windows>([](const auto& args) -> Json {
    setOption(args.sessionId, kDisplaysAsIndividualWindows, args.value);
    return nullptr;
  });
  define<Op::session_get_use_all_my_displays_for_the_remote_session>(
      [](const auto& args) -> Json { return optionOf(args.sessionId, kUseAllMyDisplays); });
  define<Op::session_set_use_all_my_displays_for_the_remote_session>([](const auto& args) -> Json {
    setOption(args.sessionId, kUseAllMyDisplays, args.value);
    return nullptr;
  });
  // The peer switches the implementation and tells the session to read it back.
  define<Op::session_toggle_privacy_mode>([](const auto& args) -> Json {
    SessionRegistry::instance().withSettings(args.sessionId,
                                             [&](SessionSettings& s) { s.toggles["privacy-mode"] = args.on; });
    setPeerOption(args.sessionId, "privacy-mode-impl-key", args.on ? args.implKey : std::string());
    post(args.sessionId, Json{{"name", "update_privacy_mode"}});
    return nullptr;
  });
  // Index -1 unplugs all; the product's driver plugs display `index` (from 1); the other driver
  // adds or removes one display whatever the index.
  define<Op::session_toggle_virtual_display>([](const auto& args) -> Json {
    const auto configuration = testConfiguration();
    const PeerConfiguration& peer = configuration->peer;
    Json additions;
    Json displays;
    {
      std::lock_guard lock(displaysState().mutex);
      PeerDisplays& state = displaysState().sessions[args.sessionId];
      if (isAmyuni(peer)) {
        if (args.index == -1) {
          state.amyuniCount = 0;
        } else {
          state.amyuniCount = std::clamp(state.amyuniCount + (args.on ? 1 : -1), 0, kMaxAmyuniDisplays);
        }
        additions = {{"amyuni_virtual_displays", state.amyuniCount}};
      } else {
        if (args.index == -1) {
          state.plugged.clear();
        } else if (args.on) {
          state.plugged.insert(args.index);
        } else {
          state.plugged.erase(args.index);
        }
        additions = {{"marovane_virtual_displays", Json(std::vector<std::int32_t>(state.plugged.begin(), state.plugged.end()))}};
      }
      displays = displaysWith(peer, state);
    }
    post(args.sessionId, Json{{"name", "sync_platform_additions"}, {"platform_additions", additions.dump()}});
    post(args.sessionId, Json{{"name", "sync_peer_info"}, {"displays", displays.dump()}});
    return nullptr;
  });
  // The peer runs the display at the new size and reports it as the display's new state.
  define<Op::session_change_resolution>([](const auto& args) -> Json {
    const auto configuration = testConfiguration();
    const Json& list = configuration->peer.displays;
    Json display = list.is_array() && args.display >= 0 && std::size_t(args.display) < list.size()
                       ? list[std::size_t(args.display)]
                       : Json::object();
    {
      std::lock_guard lock(displaysState().mutex);
      displaysState().sessions[args.sessionId].resized[args.display] = {args.width, args.height};
    }
    post(args.sessionId, Json{{"name", "switch_display"},
                              {"display", std::to_string(args.display)},
                              {"x", std::to_string(display.value("x", 0))},
                              {"y", std::to_string(display.value("y", 0))},
                              {"width", std::to_string(args.width)},
                              {"height", std::to_string(args.height)},
                              {"cursor_embedded", "0"},
                              {"original_width", std::to_string(display.value("original_width", args.width))},
                              {"original_height", std::to_string(display.value("original_height", args.height))}});
    return nullptr;
  });
  define<Op::main_get_main_display>(
      [](const auto&) -> Json { return Json{{"w", kMainDisplayWidth}, {"h", kMainDisplayHeight}}.dump(); });
}

}  // namespace marovane::standin
