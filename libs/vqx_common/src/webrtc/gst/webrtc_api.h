#pragma once

// The few parts of GStreamer's WebRTC library (libgstwebrtc-1.0) that the stack layer uses,
// declared here from its documented interface: Debian ships that library's own headers only
// in a development package that pulls in a whole computer-vision stack. Everything else
// (webrtcbin's properties, signals and data channels) is reached through GObject by name.
#include <gst/gst.h>
#include <gst/sdp/sdp.h>

extern "C" {

// GstWebRTCSDPType.
enum MvWebRtcSdpType { MV_WEBRTC_SDP_OFFER = 1, MV_WEBRTC_SDP_PRANSWER = 2, MV_WEBRTC_SDP_ANSWER = 3,
                       MV_WEBRTC_SDP_ROLLBACK = 4 };

// GstWebRTCPeerConnectionState, the "connection-state" property of webrtcbin.
enum MvWebRtcPeerState { MV_WEBRTC_PEER_NEW = 0, MV_WEBRTC_PEER_CONNECTING = 1, MV_WEBRTC_PEER_CONNECTED = 2,
                         MV_WEBRTC_PEER_DISCONNECTED = 3, MV_WEBRTC_PEER_FAILED = 4, MV_WEBRTC_PEER_CLOSED = 5 };

// GstWebRTCICEGatheringState, the "ice-gathering-state" property of webrtcbin.
enum MvWebRtcGatheringState { MV_WEBRTC_GATHERING_NEW = 0, MV_WEBRTC_GATHERING_GATHERING = 1,
                              MV_WEBRTC_GATHERING_COMPLETE = 2 };

// GstWebRTCDataChannelState, the "ready-state" property of a data channel.
enum MvWebRtcChannelState { MV_WEBRTC_CHANNEL_CONNECTING = 1, MV_WEBRTC_CHANNEL_OPEN = 2,
                            MV_WEBRTC_CHANNEL_CLOSING = 3, MV_WEBRTC_CHANNEL_CLOSED = 4 };

// GstWebRTCICETransportPolicy, the "ice-transport-policy" property of webrtcbin.
enum MvWebRtcTransportPolicy { MV_WEBRTC_TRANSPORT_POLICY_ALL = 0, MV_WEBRTC_TRANSPORT_POLICY_RELAY = 1 };

// GstWebRTCSessionDescription: a boxed record of a kind and a parsed SDP message.
struct MvWebRtcSessionDescription {
  MvWebRtcSdpType type;
  GstSDPMessage* sdp;
};

// Takes ownership of `sdp`.
MvWebRtcSessionDescription* gst_webrtc_session_description_new(MvWebRtcSdpType type, GstSDPMessage* sdp);
void gst_webrtc_session_description_free(MvWebRtcSessionDescription* description);
GType gst_webrtc_session_description_get_type(void);
// Sends one binary message; FALSE with `error` set when the channel refuses it.
gboolean gst_webrtc_data_channel_send_data_full(GObject* channel, GBytes* data, GError** error);
void gst_webrtc_data_channel_close(GObject* channel);

}  // extern "C"
