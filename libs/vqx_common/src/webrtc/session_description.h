#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vqx::webrtc {

// The kind of a session description, as the WebRTC stack names them.
enum class SdpType { Unspecified, Offer, Pranswer, Answer, Rollback };

// "offer", "pranswer", "answer", "rollback"; "Unspecified" for an unset kind.
std::string_view sdp_type_name(SdpType type);
std::optional<SdpType> sdp_type_from_name(std::string_view name);

// An offer or an answer: its kind and its SDP text.
struct SessionDescription {
  SdpType type = SdpType::Unspecified;
  std::string sdp;

  bool operator==(const SessionDescription&) const = default;
};

// An SDP text as the stack's parser reads it: the attributes at session level and those of
// each media section, in order. An attribute without a value ("a=name") has none.
struct ParsedSdp {
  using Attribute = std::pair<std::string, std::optional<std::string>>;
  struct Media {
    std::string media;  // "audio", "video", "application", ...
    std::vector<Attribute> attributes;
  };
  std::vector<Attribute> session_attributes;
  std::vector<Media> media;
};

}  // namespace vqx::webrtc
