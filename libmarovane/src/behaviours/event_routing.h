#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace marovane::standin {

// The app types of the windows' global event streams that the core addresses by name.
inline constexpr const char* kMainAppType = "main";
inline constexpr const char* kCmAppType = "cm";

// Which windows a global event goes to, by its name: the theme and language of the main window
// reach every other window; the connection manager's events reach the connection-manager
// window; everything else (peer lists, online states, links, update answers) reaches the main
// window.
struct EventRoute {
  enum class Kind { OnlyTo, AllBut } kind;
  std::string appType;
};
EventRoute routeOf(const std::string& eventName);

// Sends the event to the open global event streams its route selects, from the stand-in's
// worker thread, after everything queued before it. Returns how many streams it went to.
int sendGlobalEvent(const nlohmann::ordered_json& event);

}  // namespace marovane::standin
