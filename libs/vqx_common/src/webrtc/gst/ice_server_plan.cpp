#include "webrtc/gst/ice_server_plan.h"

#include <string_view>

#include "url/percent_encoding.h"

namespace vqx::webrtc::gst {
namespace {

constexpr std::string_view kStun = "stun:";
constexpr std::string_view kStuns = "stuns:";
constexpr std::string_view kTurn = "turn:";
constexpr std::string_view kTurns = "turns:";

// "turn://user:password@host:port" (or turns) for webrtcbin, from our "turn:host:port".
std::string turn_uri(const std::string& url, const IceServer& server) {
  const auto colon = url.find(':');
  return url.substr(0, colon) + "://" + url::percent_encode(server.username, url::EncodeSet::Userinfo) + ":" +
         url::percent_encode(server.credential, url::EncodeSet::Userinfo) + "@" + url.substr(colon + 1);
}

}  // namespace

GstIceServers plan_gst_ice_servers(const std::vector<IceServer>& servers) {
  GstIceServers plan;
  const IceServer builtin = builtin_stun_entry();
  std::string first_stun;
  for (const IceServer& server : servers) {
    const bool is_builtin = server == builtin;
    for (const std::string& url : server.urls) {
      if (url.starts_with(kStun)) {
        if (!plan.stun_uri) {
          plan.stun_uri = "stun://" + url.substr(kStun.size());
          first_stun = url;
        } else {
          plan.left_out.push_back({url, "the WebRTC stack asks one STUN server only, " + first_stun, is_builtin});
        }
      } else if (url.starts_with(kStuns)) {
        plan.left_out.push_back({url, "the WebRTC stack has no STUN over TLS", is_builtin});
      } else if (url.starts_with(kTurn) || url.starts_with(kTurns)) {
        plan.turn_servers.push_back({url, turn_uri(url, server)});
      }
    }
  }
  return plan;
}

}  // namespace vqx::webrtc::gst
