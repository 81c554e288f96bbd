#include "behaviours/event_routing.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "standin/core_state.h"
#include "standin/messages.h"
#include "standin/post_worker.h"

namespace marovane::standin {

namespace {

// Events that the other windows apply as the main window changed them.
constexpr std::array<std::string_view, 2> kBroadcastEvents = {"theme", "language"};

// What the core tells the connection-manager window about incoming connections.
constexpr std::array<std::string_view, 9> kConnectionManagerEvents = {
    "add_connection",         "on_client_remove",     "chat_server_mode",  "new_voice_call",
    "update_voice_call_state", "cm_file_transfer_log", "show_elevation",    "update_privacy_mode",
    "switch_sides"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::int64_t> portsOf(const EventRoute& route) {
  CoreState& state = CoreState::instance();
  if (route.kind == EventRoute::Kind::OnlyTo) return state.globalStreams(route.appType.c_str());
  std::vector<std::int64_t> ports = state.globalStreams(nullptr);
  const std::vector<std::int64_t> excluded = state.globalStreams(route.appType.c_str());
  std::erase_if(ports, [&](std::int64_t port) { return std::find(excluded.begin(), excluded.end(), port) != excluded.end(); });
  return ports;
}

}  // namespace

EventRoute routeOf(const std::string& eventName) {
  if (listed(kBroadcastEvents, eventName)) return {EventRoute::Kind::AllBut, kMainAppType};
  if (listed(kConnectionManagerEvents, eventName)) return {EventRoute::Kind::OnlyTo, kCmAppType};
  return {EventRoute::Kind::OnlyTo, kMainAppType};
}

int sendGlobalEvent(const nlohmann::ordered_json& event) {
  const std::string name = event.is_object() && event.contains("name") && event["name"].is_string()
                               ? event["name"].get<std::string>()
                               : std::string();
  const std::vector<std::int64_t> ports = portsOf(routeOf(name));
  const std::string text = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  for (std::int64_t port : ports) {
    PostWorker::instance().submit([port, text] { postMessage(port, successReply(newText(text))); });
  }
  return static_cast<int>(ports.size());
}

}  // namespace marovane::standin
