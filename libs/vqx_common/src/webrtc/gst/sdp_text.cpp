#include "webrtc/gst/sdp_text.h"

#include <memory>

namespace vqx::webrtc::gst {
namespace {

struct MessageFree {
  void operator()(GstSDPMessage* message) const { gst_sdp_message_free(message); }
};
using Message = std::unique_ptr<GstSDPMessage, MessageFree>;

StackResult<Message> parse_message(std::string_view text) {
  const std::string terminated(text);
  GstSDPMessage* message = nullptr;
  if (gst_sdp_message_new_from_text(terminated.c_str(), &message) != GST_SDP_OK || message == nullptr) {
    return StackError{"SDP parse error"};
  }
  return Message(message);
}

// GStreamer's parser gives an attribute without a value ("a=name") the empty value.
ParsedSdp::Attribute attribute_of(const GstSDPAttribute* attribute) {
  std::optional<std::string> value;
  if (attribute->value != nullptr && *attribute->value != '\0') value = attribute->value;
  return {attribute->key != nullptr ? attribute->key : "", std::move(value)};
}

}  // namespace

StackResult<ParsedSdp> parse_sdp_text(std::string_view text) {
  auto message = parse_message(text);
  if (!message) return std::move(message).error();
  ParsedSdp parsed;
  for (guint i = 0; i < gst_sdp_message_attributes_len(message->get()); ++i) {
    parsed.session_attributes.push_back(attribute_of(gst_sdp_message_get_attribute(message->get(), i)));
  }
  for (guint i = 0; i < gst_sdp_message_medias_len(message->get()); ++i) {
    const GstSDPMedia* media = gst_sdp_message_get_media(message->get(), i);
    ParsedSdp::Media section;
    const gchar* name = gst_sdp_media_get_media(media);
    section.media = name != nullptr ? name : "";
    for (guint j = 0; j < gst_sdp_media_attributes_len(media); ++j) {
      section.attributes.push_back(attribute_of(gst_sdp_media_get_attribute(media, j)));
    }
    parsed.media.push_back(std::move(section));
  }
  return parsed;
}

StackResult<MvWebRtcSessionDescription*> to_gst_description(const SessionDescription& description) {
  MvWebRtcSdpType type = MV_WEBRTC_SDP_OFFER;
  switch (description.type) {
    case SdpType::Offer:
      type = MV_WEBRTC_SDP_OFFER;
      break;
    case SdpType::Pranswer:
      type = MV_WEBRTC_SDP_PRANSWER;
      break;
    case SdpType::Answer:
      type = MV_WEBRTC_SDP_ANSWER;
      break;
    case SdpType::Rollback:
      type = MV_WEBRTC_SDP_ROLLBACK;
      break;
    case SdpType::Unspecified:
      return StackError{"a session description of kind Unspecified cannot be applied"};
  }
  auto message = parse_message(description.sdp);
  if (!message) return std::move(message).error();
  return gst_webrtc_session_description_new(type, message.value().release());
}

SessionDescription from_gst_description(const MvWebRtcSessionDescription& description) {
  SessionDescription out;
  switch (description.type) {
    case MV_WEBRTC_SDP_OFFER:
      out.type = SdpType::Offer;
      break;
    case MV_WEBRTC_SDP_PRANSWER:
      out.type = SdpType::Pranswer;
      break;
    case MV_WEBRTC_SDP_ANSWER:
      out.type = SdpType::Answer;
      break;
    case MV_WEBRTC_SDP_ROLLBACK:
      out.type = SdpType::Rollback;
      break;
  }
  if (description.sdp != nullptr) {
    gchar* text = gst_sdp_message_as_text(description.sdp);
    out.sdp = text != nullptr ? text : "";
    g_free(text);
  }
  return out;
}

}  // namespace vqx::webrtc::gst
