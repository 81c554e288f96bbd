#include "webrtc/gst/peer_connection.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "log/log.h"
#include "webrtc/candidate_json.h"
#include "webrtc/endpoint.h"
#include "webrtc/gst/certificate.h"
#include "webrtc/gst/connection_events.h"
#include "webrtc/gst/glib_thread.h"
#include "webrtc/gst/ice_server_plan.h"
#include "webrtc/gst/peer_closing.h"
#include "webrtc/gst/promise.h"
#include "webrtc/gst/sdp_text.h"
#include "webrtc/gst/signal_box.h"
#include "webrtc/gst/webrtc_api.h"
#include "webrtc/log_target.h"

namespace vqx::webrtc::gst {

namespace {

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
  // No message will come any more, and none will go: a receive waiting for one ends now.
  if (state == MV_WEBRTC_PEER_FAILED) events->fail("the peer connection failed");
  GstPeerConnection::Events::post(events, &GstPeerConnection::Events::state, peer_state_of(state));
}

// Looks every half probe time whether the peer still answers; a peer that is gone fails the
// connection.
void watch_liveness(const std::shared_ptr<GstPeerConnection::Events>& events, std::chrono::milliseconds period) {
  auto timer = std::make_shared<asio::steady_timer>(events->strand, period);
  timer->async_wait([weak = std::weak_ptr<GstPeerConnection::Events>(events), timer, period](boost::system::error_code) {
    auto alive = weak.lock();
    if (!alive) return;
    {
      std::lock_guard lock(alive->mutex);
      if (alive->closed || alive->failed) return;
    }
    if (alive->liveness->check(SctpLiveness::Clock::now()) != SctpLiveness::Verdict::Lost) {
      watch_liveness(alive, period);
      return;
    }
    VQX_WARN(webrtc_log(), "The WebRTC peer sent nothing for {} ms; the connection has failed",
             alive->liveness->lost_after().count());
    alive->fail("the peer stopped answering");
    GstPeerConnection::Events::post(alive, &GstPeerConnection::Events::state, PeerState::Failed);
  });
}

void on_data_channel(GstElement*, GObject* channel, gpointer data) {
  auto events = lock_box<GstPeerConnection::Events>(data);
  if (!events || channel == nullptr) return;
  // Wrapped here, on GStreamer's thread, so that no message arrives before it is queued.
  auto wrapped = GstDataChannel::wrap(G_OBJECT(g_object_ref(channel)), events->strand, ChannelOrigin::Remote,
                                      GstPeerConnection::Events::closing_step_of(events));
  std::shared_ptr<PeerClosing> closing;
  {
    std::lock_guard lock(events->mutex);
    events->channels.push_back(wrapped);
    closing = events->closing;
  }
  // A channel the peer opens while this side closes is closed too, so the peer learns of it.
  if (closing) adopt_on_strand(std::move(closing), wrapped);
  GstPeerConnection::Events::post(events, &GstPeerConnection::Events::data_channel,
                                  std::shared_ptr<DataChannel>(std::move(wrapped)));
}

// As webrtcbin makes the connection's elements: gives its DTLS decoder the connection's own
// certificate, and shows the liveness watch and the reset hold its SCTP association.
void on_element_added(GstBin*, GstBin*, GstElement* element, gpointer data) {
  auto events = lock_box<GstPeerConnection::Events>(data);
  GstElementFactory* factory = gst_element_get_factory(element);
  if (!events || factory == nullptr) return;
  const std::string_view name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
  if (name == "dtlsdec") g_object_set(element, "pem", events->certificate_pem.c_str(), nullptr);
  if (name == "sctpenc") {
    events->liveness->watch_encoder(element);
    std::lock_guard lock(events->mutex);
    if (events->sctp_encoder == nullptr) events->sctp_encoder = GST_ELEMENT(gst_object_ref(element));
  }
  if (name == "sctpdec") {
    events->liveness->watch_decoder(element);
    events->reset_hold->watch_decoder(element);
  }
}

void log_left_out(const GstIceServers::LeftOut& server) {
  // The built-in public servers stand in for each other: leaving some out is no news.
  if (server.builtin) {
    VQX_DEBUG(webrtc_log(), "Leaving out ICE server {}: {}", server.url, server.reason);
  } else {
    VQX_WARN(webrtc_log(), "Leaving out ICE server {}: {}", server.url, server.reason);
  }
}

void apply_ice_servers(GstElement* webrtc, const std::vector<IceServer>& servers) {
  const GstIceServers plan = plan_gst_ice_servers(servers);
  if (plan.stun_uri) g_object_set(webrtc, "stun-server", plan.stun_uri->c_str(), nullptr);
  for (const auto& turn : plan.turn_servers) {
    gboolean added = FALSE;
    g_signal_emit_by_name(webrtc, "add-turn-server", turn.uri.c_str(), &added);
    if (!added) log_left_out({turn.url, "the WebRTC stack refused it"});
  }
  for (const auto& server : plan.left_out) log_left_out(server);
}

void set_agent_wait(GObject* agent, const char* property, const std::optional<std::chrono::milliseconds>& wait) {
  if (wait) g_object_set(agent, property, static_cast<guint>(wait->count()), nullptr);
}

void apply_ice_agent_settings(GstElement* webrtc, const PeerSettings& settings) {
  GObject* ice = nullptr;
  g_object_get(webrtc, "ice-agent", &ice, nullptr);
  if (ice == nullptr) return;
  for (const std::string& address : settings.gathering_addresses) {
    gboolean added = FALSE;
    g_signal_emit_by_name(ice, "add-local-ip-address", address.c_str(), &added);
  }
  GObject* agent = nullptr;
  g_object_get(ice, "agent", &agent, nullptr);
  g_object_unref(ice);
  if (agent == nullptr) return;
  // Keepalives the peer must answer: libnice fails a connection whose peer stopped answering
  // them for 50 s, also before the SCTP association that the liveness watch looks at is up.
  g_object_set(agent, "keepalive-conncheck", TRUE, nullptr);
  if (settings.max_binding_requests && *settings.max_binding_requests > 0) {
    // libnice counts retransmissions: the first request plus this many.
    g_object_set(agent, "stun-max-retransmissions", static_cast<guint>(*settings.max_binding_requests - 1), nullptr);
  }
  set_agent_wait(agent, "stun-initial-timeout", settings.timing.stun_first_wait);
  set_agent_wait(agent, "idle-timeout", settings.timing.idle_wait);
  g_object_unref(agent);
}

}  // namespace

StackResult<std::shared_ptr<GstPeerConnection>> GstPeerConnection::create(const PeerSettings& settings,
                                                                          asio::any_io_executor io) {
  if (auto started = start_gstreamer(); !started) return StackError{started.error()};
  auto certificate = fresh_dtls_certificate_pem();
  if (!certificate) return StackError{certificate.error()};
  GstElement* webrtc = gst_element_factory_make("webrtcbin", nullptr);
  if (webrtc == nullptr) return StackError{"the GStreamer element webrtcbin is not available"};
  auto events = std::make_shared<Events>(std::move(io), settings.timing);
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
  watch_liveness(events, settings.timing.probe_after / 2);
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
  auto wrapped = GstDataChannel::wrap(channel, events_->strand, ChannelOrigin::Local, Events::closing_step_of(events_));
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

std::uint64_t GstPeerConnection::heartbeats_answered() const { return events_->liveness->answers(); }

StackStatus GstPeerConnection::close() {
  std::vector<std::shared_ptr<GstDataChannel>> channels;
  std::shared_ptr<PeerClosing> closing;
  {
    std::lock_guard lock(events_->mutex);
    if (events_->closed) return {};
    events_->closed = true;
    channels = events_->channels;
    // The pipeline stays referenced until the close has stopped it, whenever this object goes.
    closing = std::make_shared<PeerClosing>(events_, GST_ELEMENT(gst_object_ref(pipeline_)), channels);
    events_->closing = closing;
  }
  // Nothing more is written from here on, though the connection reports Closed only later.
  for (const auto& channel : channels) channel->end();
  asio::post(events_->strand, [closing] { closing->step(); });
  return {};
}

}  // namespace vqx::webrtc::gst
