#include "webrtc/endpoint.h"

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "base/utf8.h"

namespace vqx::webrtc {
namespace {

using stream::IoError;
using stream::IoErrorKind;

IoError invalid_input(std::string message) { return {IoErrorKind::InvalidInput, std::move(message)}; }

// The SDP text without candidate lines, every line ending in CR LF.
std::string endpoint_sdp(std::string_view sdp) {
  std::string out;
  out.reserve(sdp.size() + 16);
  while (!sdp.empty()) {
    const auto lf = sdp.find('\n');
    std::string_view line = sdp.substr(0, lf);
    sdp.remove_prefix(lf == std::string_view::npos ? sdp.size() : lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with("a=candidate:") || line.starts_with("a=end-of-candidates")) continue;
    out.append(line).append("\r\n");
  }
  return out;
}

}  // namespace

std::string_view sdp_type_name(SdpType type) {
  switch (type) {
    case SdpType::Offer:
      return "offer";
    case SdpType::Pranswer:
      return "pranswer";
    case SdpType::Answer:
      return "answer";
    case SdpType::Rollback:
      return "rollback";
    case SdpType::Unspecified:
      break;
  }
  return "Unspecified";
}

std::optional<SdpType> sdp_type_from_name(std::string_view name) {
  for (SdpType type : {SdpType::Unspecified, SdpType::Offer, SdpType::Pranswer, SdpType::Answer, SdpType::Rollback}) {
    if (sdp_type_name(type) == name) return type;
  }
  return std::nullopt;
}

Result<std::string, IoError> encode_webrtc_endpoint(const SessionDescription& description, bool relay_only) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  if (!relay_only) object["ice_policy"] = "all";
  object["sdp"] = endpoint_sdp(description.sdp);
  object["type"] = sdp_type_name(description.type);
  std::string json;
  try {
    json = object.dump();
  } catch (const nlohmann::json::exception& error) {
    return IoError(IoErrorKind::InvalidData, error.what());
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(json.data());
  return std::string(kEndpointPrefix) + encode_base64({bytes, json.size()});
}

Result<std::string, IoError> decode_webrtc_endpoint(std::string_view endpoint) {
  if (!endpoint.starts_with(kEndpointPrefix)) return invalid_input("Invalid WebRTC endpoint format");
  auto bytes = decode_base64(endpoint.substr(kEndpointPrefix.size()));
  if (!bytes) return invalid_input("Failed to decode Base64 SDP");
  std::string text(bytes->begin(), bytes->end());
  if (!is_valid_utf8(text)) return invalid_input("Failed to convert decoded bytes to UTF-8");
  return text;
}

Result<SessionDescription, std::string> read_session_description(std::string_view json) {
  // The parser keeps the last of two equal member names; the callback sees every one of them.
  std::set<std::string> names;
  std::string repeated;
  const auto note_names = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (depth == 1 && event == nlohmann::json::parse_event_t::key && repeated.empty()) {
      const std::string& name = parsed.get_ref<const std::string&>();
      if (!names.insert(name).second) repeated = name;
    }
    return true;
  };
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(json.begin(), json.end(), note_names);
  } catch (const nlohmann::json::parse_error& error) {
    // The parser's own message quotes what it read, which may be part of the SDP and its ICE
    // password: only the place is given.
    return "invalid JSON at byte " + std::to_string(error.byte);
  } catch (const nlohmann::json::exception& error) {
    return std::string(error.what());
  }
  if (!document.is_object()) return std::string("invalid type: expected a session description object");
  if (!repeated.empty()) return "duplicate field `" + repeated + "`";
  const auto type = document.find("type");
  if (type == document.end()) return std::string("missing field `type`");
  const auto sdp = document.find("sdp");
  if (sdp == document.end()) return std::string("missing field `sdp`");
  if (!type->is_string()) return std::string("invalid type: expected a string for `type`");
  const auto kind = sdp_type_from_name(type->get_ref<const std::string&>());
  if (!kind) {
    return "unknown variant `" + type->get<std::string>() +
           "`, expected one of `offer`, `pranswer`, `answer`, `rollback`, `Unspecified`";
  }
  if (!sdp->is_string()) return std::string("invalid type: expected a string for `sdp`");
  return SessionDescription{*kind, sdp->get<std::string>()};
}

Result<std::string, std::string> sdp_fingerprint(const ParsedSdp& sdp) {
  // The first "fingerprint" of a level decides that level: with a value it is the answer.
  const auto first_at = [](const std::vector<ParsedSdp::Attribute>& attributes) -> std::optional<std::string> {
    for (const auto& [name, value] : attributes) {
      if (name == "fingerprint") return value;
    }
    return std::nullopt;
  };
  using Found = Result<std::string, std::string>;
  if (auto found = first_at(sdp.session_attributes)) return Found::success(std::move(*found));
  for (const ParsedSdp::Media& media : sdp.media) {
    if (media.media != "application") continue;
    if (auto found = first_at(media.attributes)) return Found::success(std::move(*found));
  }
  return Found::failure("SDP fingerprint attribute not found");
}

bool skip_link_local_ipv6(const boost::asio::ip::address& address) {
  if (address.is_v4()) return true;
  const auto bytes = address.to_v6().to_bytes();
  return !(bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80);
}

}  // namespace vqx::webrtc
