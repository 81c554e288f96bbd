#include "webrtc/gst/peer_connection.h"

#include <functional>
#include <string>
#include <utility>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/strand.hpp>

#include "log/log.h"
#include "url/percent_encoding.h"
#include "webrtc/candidate_json.h"
#include "webrtc/endpoint.h"
#include "webrtc/gst/certificate.h"
#include "webrtc/gst/glib_thread.h"
#include "webrtc/gst/promise.h"
#include "webrtc/gst/sdp_text.h"
#include "webrtc/gst/signal_box.h"
#include "webrtc/gst/webrtc_api.h"
#include "webrtc/log_target.h"

namespace vqx::webrtc::gst {

struct GstPeerConnection::Events {
  explicit Events(asio::any_io_executor io) : strand(asio::make_strand(std::move(io))) {}

  asio::strand<asio::any_io_executor> strand;
  std::mutex mutex;  // guards what follows
  CandidateHandler candidate;
  DataChannelHandler data_channel;
  StateHandler state;
  std::vector<std::shared_ptr<GstDataChannel>> channels;  // every channel lives as long as the connection
  bool closed = false;
  std::string certificate_pem;  // set once, before the pipeline starts

  // Runs the handler in `slot` with `argument` on the strand, as registered at that moment.
  template <class Handler, class Argument>
  static void post(const std::shared_ptr<Events>& events, Handler Events::*slot, Argument argument) {
    asio::post(events->strand, [weak = std::weak_ptr<Events>(events), slot, argument = std::move(argument)]() mutable {
      auto alive = weak.lock();
      if (!alive) return;
      Handler handler;
      {
        std::lock_guard lock(alive->mutex);
        handler = (*alive).*slot;
      }
      if (handler) handler(std::move(argument));
    });
  }
};

namespace {

constexpr std::string_view kStunScheme = "stun:";

PeerState peer_state_of(gint state) {
  switch (state) {
    case MV_WEBRTC_PEER_NEW:
      return PeerState::New;
    case MV_WEBRTC_PEER_CONNECTING:
      return PeerState::Connecting;
    case MV_WEBRTC_PEER_CONNECTED:
      return PeerState::Connected;
    case MV_WEBRTC_PEER_DISCONNECTED:
      return PeerState::Disconnected;
    case MV_WEBRTC_PEER_FAILED:
      return PeerState::Failed;
    case MV_WEBRTC_PEER_CLOSED:
      return PeerState::Closed;
    default:
      return PeerState::Unspecified;
  }
}

// Link-local IPv6 addresses carry no candidates; a name or anything unreadable is kept.
bool usable_local_candidate(const std::string& line) {
  auto attribute = candidate_attribute(LocalCandidate{line});
  if (!attribute) return true;
  const auto address = candidate_address(*attribute);
  if (!address) return true;
  boost::system::error_code error;
  const auto parsed = boost::asio::ip::make_address(*address, error);
  return error || skip_link_local_ipv6(parsed);
}

void on_ice_candidate(GstElement*, guint, gchar* candidate, gpointer data) {
  auto events = lock_box<GstPeerConnection::Events>(data);
  if (!events || candidate == nullptr || *candidate == '\0') return;
  std::string line(candidate);
  if (!usable_local_candidate(line)) return;
  GstPeerConnection::Events::post(events, &GstPeerConnection::Events::candidate,
                                  std::optional<LocalCandidate>(LocalCandidate{std::move(line)}));
}

void on_gathering_state(GObject* webrtc, GParamSpec*, gpointer data) {
  auto events = lock_box<GstPeerConnection::Events>(data);
  if (!events) return;
  gint state = 0;
  g_object_get(webrtc, "ice-gathering-state", &state, nullptr);
  if (state != MV_WEBRTC_GATHERING_COMPLETE) return;
  GstPeerConnection::Events::post(events, &GstPeerConnection::Events::candidate, std::optional<LocalCandidate>());
}

void on_connection_state(GObject* webrtc, GParamSpec*, gpointer data) {
  auto events = lock_box<GstPeerConnection::Events>(data);
  if (!events) return;
  gint state = 0;
  g_object_get(webrtc, "connection-state", &state, nullptr);
  GstPeerConnection::Events::post(events, &GstPeerConnection::Events::state, peer_state_of(state));
}

void on_data_channel(GstElement*, GObject* channel, gpointer data) {
  auto events = lock_box<GstPeerConnection::Events>(data);
  if (!events || channel == nullptr) return;
  // Wrapped here, on GStreamer's thread, so that no message arrives before it is queued.
  auto wrapped = GstDataChannel::wrap(G_OBJECT(g_object_ref(channel)), events->strand);
  {
    std::lock_guard lock(events->mutex);
    events->channels.push_back(wrapped);
  }
  GstPeerConnection::Events::post(events, &GstPeerConnection::Events::data_channel,
                                  std::shared_ptr<DataChannel>(std::move(wrapped)));
}

// Gives the connection's DTLS decoder, as webrtcbin makes it, the connection's own certificate.
void on_element_added(GstBin*, GstBin*, GstElement* element, gpointer data) {
  auto events = lock_box<GstPeerConnection::Events>(data);
  GstElementFactory* factory = gst_element_get_factory(element);
  if (!events || factory == nullptr) return;
  if (std::string_view(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory))) != "dtlsdec") return;
  g_object_set(element, "pem", events->certificate_pem.c_str(), nullptr);
}

// "turn://user:password@host:port" (or turns) for webrtcbin, from our "turn:host:port".
std::string turn_uri(const std::string& url, const IceServer& server) {
  const auto colon = url.find(':');
  return url.substr(0, colon) + "://" + url::percent_encode(server.username, url::EncodeSet::Userinfo) + ":" +
         url::percent_encode(server.credential, url::EncodeSet::Userinfo) + "@" + url.substr(colon + 1);
}

void apply_ice_servers(GstElement* webrtc, const std::vector<IceServer>& servers) {
  // webrtcbin asks one STUN server: the first one listed.
  bool stun_set = false;
  for (const IceServer& server : servers) {
    for (const std::string& url : server.urls) {
      if (url.starts_with(kStunScheme)) {
        if (stun_set) continue;
        const std::string uri = "stun://" + url.substr(kStunScheme.size());
        g_object_set(webrtc, "stun-server", uri.c_str(), nullptr);
        stun_set = true;
      } else if (url.starts_with("turn:") || url.starts_with("turns:")) {
        gboolean added = FALSE;
        g_signal_emit_by_name(webrtc, "add-turn-server", turn_uri(url, server).c_str(), &added);
        if (!added) VQX_DEBUG(webrtc_log(), "The WebRTC stack refused a TURN server");
      }
    }
  }
}

void apply_ice_agent_settings(GstElement* webrtc, const PeerSettings& settings) {
  GObject* ice = nullptr;
  g_object_get(webrtc, "ice-agent", &ice, nullptr);
  if (ice == nullptr) return;
  if (settings.gathering_address) {
    gboolean added = FALSE;
    g_signal_emit_by_name(ice, "add-local-ip-address", settings.gathering_address->c_str(), &added);
  }
  if (settings.max_binding_requests && *settings.max_binding_requests > 0) {
    // libnice counts retransmissions: the first request plus this many.
    GObject* agent = nullptr;
    g_object_get(ice, "agent", &agent, nullptr);
    if (agent != nullptr) {
      g_object_set(agent, "stun-max-retransmissions", static_cast<guint>(*settings.max_binding_requests - 1), nullptr);
      g_object_unref(agent);
    }
  }
  g_object_unref(ice);
}

}  // namespace

StackResult<std::shared_ptr<GstPeerConnection>> GstPeerConnection::create(const PeerSettings& settings,
                                                                          asio::any_io_executor io) {
  if (auto started = start_gstreamer(); !started) return StackError{started.error()};
  auto certificate = fresh_dtls_certificate_pem();
  if (!certificate) return StackError{certificate.error()};
  GstElement* webrtc = gst_element_factory_make("webrtcbin", nullptr);
  if (webrtc == nullptr) return StackError{"the GStreamer element webrtcbin is not available"};
  auto events = std::make_shared<Events>(std::move(io));
  events->certificate_pem = std::move(*certificate);
  GstElement* pipeline = gst_pipeline_new(nullptr);
  // Connected before webrtcbin joins the pipeline, so that no DTLS decoder is made unseen.
  const gulong element_added = connect_weak(pipeline, "deep-element-added", G_CALLBACK(on_element_added), events);
  gst_bin_add(GST_BIN(pipeline), webrtc);
  apply_ice_servers(webrtc, settings.ice_servers);
  if (settings.relay_only) g_object_set(webrtc, "ice-transport-policy", MV_WEBRTC_TRANSPORT_POLICY_RELAY, nullptr);
  apply_ice_agent_settings(webrtc, settings);
  // GStreamer's SCTP has no congestion-control switch: settings.sctp_congestion_control is
  // kept with the stream but changes nothing here.
  std::shared_ptr<GstPeerConnection> peer(new GstPeerConnection(pipeline, webrtc, events));
  peer->pipeline_handlers_.push_back(element_added);
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    return StackError{"the WebRTC pipeline could not start"};
  }
  return peer;
}

GstPeerConnection::GstPeerConnection(GstElement* pipeline, GstElement* webrtc, std::shared_ptr<Events> events)
    : pipeline_(pipeline), webrtc_(webrtc), bus_watch_(watch_bus(pipeline)), events_(std::move(events)) {
  handlers_.push_back(connect_weak(webrtc_, "on-ice-candidate", G_CALLBACK(on_ice_candidate), events_));
  handlers_.push_back(connect_weak(webrtc_, "notify::ice-gathering-state", G_CALLBACK(on_gathering_state), events_));
  handlers_.push_back(connect_weak(webrtc_, "notify::connection-state", G_CALLBACK(on_connection_state), events_));
  handlers_.push_back(connect_weak(webrtc_, "on-data-channel", G_CALLBACK(on_data_channel), events_));
}

GstPeerConnection::~GstPeerConnection() {
  (void)close();
  for (gulong handler : handlers_) g_signal_handler_disconnect(webrtc_, handler);
  for (gulong handler : pipeline_handlers_) g_signal_handler_disconnect(pipeline_, handler);
  stop_bus_watch(bus_watch_);
  std::vector<std::shared_ptr<GstDataChannel>> channels;
  {
    std::lock_guard lock(events_->mutex);
    channels.swap(events_->channels);
  }
  channels.clear();
  gst_object_unref(pipeline_);
}

void GstPeerConnection::set_candidate_handler(CandidateHandler handler) {
  CandidateHandler previous;  // released outside the lock
  std::lock_guard lock(events_->mutex);
  previous = std::exchange(events_->candidate, std::move(handler));
}

void GstPeerConnection::set_data_channel_handler(DataChannelHandler handler) {
  DataChannelHandler previous;
  std::lock_guard lock(events_->mutex);
  previous = std::exchange(events_->data_channel, std::move(handler));
}

void GstPeerConnection::set_state_handler(StateHandler handler) {
  StateHandler previous;
  std::lock_guard lock(events_->mutex);
  previous = std::exchange(events_->state, std::move(handler));
}

StackResult<std::shared_ptr<DataChannel>> GstPeerConnection::create_data_channel(const std::string& label) {
  GObject* channel = nullptr;
  g_signal_emit_by_name(webrtc_, "create-data-channel", label.c_str(), nullptr, &channel);
  if (channel == nullptr) return StackError{"the WebRTC stack refused the data channel " + label};
  auto wrapped = GstDataChannel::wrap(channel, events_->strand);
  std::lock_guard lock(events_->mutex);
  events_->channels.push_back(wrapped);
  return std::shared_ptr<DataChannel>(std::move(wrapped));
}

asio::awaitable<StackResult<SessionDescription>> GstPeerConnection::create_description(const char* action,
                                                                                       const char* field) {
  std::function<void(GstPromise*)> start = [this, action](GstPromise* promise) {
    g_signal_emit_by_name(webrtc_, action, nullptr, promise);
  };
  auto reply = co_await await_promise(std::move(start));
  if (!reply) co_return std::move(reply).error();
  const GValue* value = *reply ? gst_structure_get_value(reply->get(), field) : nullptr;
  if (value == nullptr || !G_VALUE_HOLDS(value, gst_webrtc_session_description_get_type())) {
    co_return StackError{std::string("the WebRTC stack gave no ") + field};
  }
  const auto* description = static_cast<const MvWebRtcSessionDescription*>(g_value_get_boxed(value));
  co_return from_gst_description(*description);
}

asio::awaitable<StackResult<SessionDescription>> GstPeerConnection::create_offer() {
  co_return co_await create_description("create-offer", "offer");
}

asio::awaitable<StackResult<SessionDescription>> GstPeerConnection::create_answer() {
  co_return co_await create_description("create-answer", "answer");
}

asio::awaitable<StackStatus> GstPeerConnection::apply_description(const char* action, SessionDescription description) {
  auto converted = to_gst_description(description);
  if (!converted) co_return std::move(converted).error();
  MvWebRtcSessionDescription* gst_description = *converted;
  std::function<void(GstPromise*)> start = [this, action, gst_description](GstPromise* promise) {
    g_signal_emit_by_name(webrtc_, action, gst_description, promise);
  };
  auto reply = co_await await_promise(std::move(start));
  gst_webrtc_session_description_free(gst_description);
  if (!reply) co_return std::move(reply).error();
  co_return StackStatus();
}

asio::awaitable<StackStatus> GstPeerConnection::set_local_description(SessionDescription description) {
  co_return co_await apply_description("set-local-description", std::move(description));
}

asio::awaitable<StackStatus> GstPeerConnection::set_remote_description(SessionDescription description) {
  co_return co_await apply_description("set-remote-description", std::move(description));
}

StackStatus GstPeerConnection::add_remote_candidate(const RemoteCandidate& candidate) {
  if (candidate.candidate.empty()) return {};  // the end of the peer's candidates asks nothing
  g_signal_emit_by_name(webrtc_, "add-ice-candidate", candidate.media_line_index, candidate.candidate.c_str());
  return {};
}

StackStatus GstPeerConnection::close() {
  std::vector<std::shared_ptr<GstDataChannel>> channels;
  {
    std::lock_guard lock(events_->mutex);
    if (events_->closed) return {};
    events_->closed = true;
    channels = events_->channels;
  }
  for (const auto& channel : channels) (void)channel->close();
  if (gst_element_set_state(pipeline_, GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE) {
    return StackError{"the WebRTC pipeline did not stop"};
  }
  for (const auto& channel : channels) channel->end();
  // webrtcbin reports no state of its own once stopped.
  Events::post(events_, &Events::state, PeerState::Closed);
  return {};
}

}  // namespace vqx::webrtc::gst
