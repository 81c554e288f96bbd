#pragma once

#include <optional>
#include <string>
#include <vector>

#include "webrtc/ice_servers.h"

namespace vqx::webrtc::gst {

// What webrtcbin is given of a peer connection's ICE servers. It asks one STUN server, takes
// any number of TURN servers over UDP, TCP or TLS, and has no STUN over TLS.
struct GstIceServers {
  struct LeftOut {
    std::string url;     // "scheme:host:port", never with credentials
    std::string reason;
    bool builtin = false;  // one of the built-in public servers, which stand in for each other
  };

  std::optional<std::string> stun_uri;  // "stun://host:port": the first STUN server listed
  struct Turn {
    std::string url;  // as listed
    std::string uri;  // "turn://user:password@host:port" or "turns://...", for webrtcbin
  };
  std::vector<Turn> turn_servers;
  std::vector<LeftOut> left_out;
};

GstIceServers plan_gst_ice_servers(const std::vector<IceServer>& servers);

}  // namespace vqx::webrtc::gst
