#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <gst/gst.h>

#include "webrtc/asio.h"
#include "webrtc/gst/data_channel.h"
#include "webrtc/stack.h"

namespace vqx::webrtc::gst {

// A peer connection: one webrtcbin in a pipeline of its own. GStreamer's threads hand every
// event to a strand of the WebRTC I/O runtime, so the transport's handlers run there, one at a
// time and in order.
class GstPeerConnection final : public PeerConnection {
 public:
  static StackResult<std::shared_ptr<GstPeerConnection>> create(const PeerSettings& settings, asio::any_io_executor io);
  ~GstPeerConnection() override;

  void set_candidate_handler(CandidateHandler handler) override;
  void set_data_channel_handler(DataChannelHandler handler) override;
  void set_state_handler(StateHandler handler) override;
  StackResult<std::shared_ptr<DataChannel>> create_data_channel(const std::string& label) override;
  asio::awaitable<StackResult<SessionDescription>> create_offer() override;
  asio::awaitable<StackResult<SessionDescription>> create_answer() override;
  asio::awaitable<StackStatus> set_local_description(SessionDescription description) override;
  asio::awaitable<StackStatus> set_remote_description(SessionDescription description) override;
  StackStatus add_remote_candidate(const RemoteCandidate& candidate) override;
  StackStatus close() override;

  // How many of the heartbeats sent to a silent peer it has answered.
  std::uint64_t heartbeats_answered() const;

  struct Events;

 private:
  GstPeerConnection(GstElement* pipeline, GstElement* webrtc, std::shared_ptr<Events> events);
  asio::awaitable<StackResult<SessionDescription>> create_description(const char* action, const char* field);
  asio::awaitable<StackStatus> apply_description(const char* action, SessionDescription description);

  GstElement* pipeline_;
  GstElement* webrtc_;  // owned by the pipeline
  GSource* bus_watch_;
  std::shared_ptr<Events> events_;
  std::vector<gulong> handlers_;           // on webrtcbin
  std::vector<gulong> pipeline_handlers_;  // on the pipeline
};

}  // namespace vqx::webrtc::gst
