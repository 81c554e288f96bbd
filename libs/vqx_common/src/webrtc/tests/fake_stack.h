#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "webrtc/async/channel.h"
#include "webrtc/stack.h"

namespace vqx::webrtc::testing {

// A raw channel whose messages the test delivers and whose writes it sees and scripts.
class FakeRawChannel final : public RawChannel {
 public:
  FakeRawChannel();

  void deliver(std::vector<std::uint8_t> message);
  void deliver_end();
  // The next read fails with `text` (once).
  void fail_next_read(std::string text);
  // Write number `index` (from 0) fails with `text`.
  void fail_write(std::size_t index, std::string text);
  // While held, writes wait until released or abandoned.
  void hold_writes(bool hold);

  std::vector<std::vector<std::uint8_t>> written() const;

  asio::awaitable<std::optional<StackResult<std::size_t>>> read(std::span<std::uint8_t> into,
                                                                std::shared_ptr<CancelSignal> cancel) override;
  asio::awaitable<std::optional<StackStatus>> write(std::span<const std::uint8_t> message,
                                                    std::shared_ptr<CancelSignal> cancel) override;

 private:
  std::shared_ptr<Channel<std::vector<std::uint8_t>>> inbound_;
  std::optional<Channel<std::vector<std::uint8_t>>::Sender> sender_;
  mutable std::mutex mutex_;
  std::optional<std::string> read_failure_;
  std::optional<std::pair<std::size_t, std::string>> write_failure_;
  bool hold_ = false;
  WaitList held_;
  std::size_t writes_ = 0;
  std::vector<std::vector<std::uint8_t>> written_;
};

class FakeDataChannel final : public DataChannel {
 public:
  explicit FakeDataChannel(std::string label, bool ordered = true, std::optional<std::uint16_t> max_retransmits = {},
                           std::optional<std::uint16_t> max_packet_lifetime = {});

  // Opens the channel: runs its open handler on this thread.
  void open();
  // The channel closed, as by the peer: ends its raw channel and runs its close handler here.
  void report_closed();
  int closes() const { return closes_; }
  const std::shared_ptr<FakeRawChannel>& raw() const { return raw_; }

  std::string label() const override { return label_; }
  bool ordered() const override { return ordered_; }
  std::optional<std::uint16_t> max_retransmits() const override { return max_retransmits_; }
  std::optional<std::uint16_t> max_packet_lifetime() const override { return max_packet_lifetime_; }
  void on_open(std::function<void()> handler) override;
  void on_close(std::function<void()> handler) override;
  StackStatus close() override;
  StackResult<std::shared_ptr<RawChannel>> detach() override;

 private:
  std::string label_;
  bool ordered_;
  std::optional<std::uint16_t> max_retransmits_;
  std::optional<std::uint16_t> max_packet_lifetime_;
  bool opened_ = false;
  std::function<void()> open_handler_;
  bool reported_closed_ = false;
  std::function<void()> close_handler_;
  int closes_ = 0;
  std::shared_ptr<FakeRawChannel> raw_ = std::make_shared<FakeRawChannel>();
};

// A peer connection whose events the test raises; the handlers run on the test's thread.
class FakePeerConnection final : public PeerConnection {
 public:
  FakePeerConnection(PeerSettings settings, std::string offer_sdp, std::string answer_sdp);

  const PeerSettings& settings() const { return settings_; }
  int closes() const { return closes_; }
  const std::vector<std::shared_ptr<FakeDataChannel>>& created_channels() const { return created_; }
  const std::optional<SessionDescription>& local_description() const { return local_; }
  const std::optional<SessionDescription>& remote_description() const { return remote_; }
  const std::vector<RemoteCandidate>& remote_candidates() const { return remote_candidates_; }

  void report_state(PeerState state);
  void report_candidate(std::optional<LocalCandidate> candidate);
  void open_remote_channel(const std::shared_ptr<FakeDataChannel>& channel);

  void set_candidate_handler(CandidateHandler handler) override { candidate_ = std::move(handler); }
  void set_data_channel_handler(DataChannelHandler handler) override { data_channel_ = std::move(handler); }
  void set_state_handler(StateHandler handler) override { state_ = std::move(handler); }
  StackResult<std::shared_ptr<DataChannel>> create_data_channel(const std::string& label) override;
  asio::awaitable<StackResult<SessionDescription>> create_offer() override;
  asio::awaitable<StackResult<SessionDescription>> create_answer() override;
  asio::awaitable<StackStatus> set_local_description(SessionDescription description) override;
  asio::awaitable<StackStatus> set_remote_description(SessionDescription description) override;
  StackStatus add_remote_candidate(const RemoteCandidate& candidate) override;
  // Counts the close and, like the stack once it stopped, reports Closed.
  StackStatus close() override;

 private:
  PeerSettings settings_;
  std::string offer_sdp_;
  std::string answer_sdp_;
  CandidateHandler candidate_;
  DataChannelHandler data_channel_;
  StateHandler state_;
  std::vector<std::shared_ptr<FakeDataChannel>> created_;
  std::optional<SessionDescription> local_;
  std::optional<SessionDescription> remote_;
  std::vector<RemoteCandidate> remote_candidates_;
  int closes_ = 0;
};

// An SDP offer as a stack writes it: LF line ends, candidate lines, and the fingerprint in its
// application section.
std::string sample_offer_sdp(const std::string& fingerprint = "sha-256 AA:BB:CC");

// The fingerprint of the n-th peer connection's certificate (from 1).
std::string fingerprint_of_peer(std::size_t n);

class FakeStack final : public WebRtcStack {
 public:
  // Each peer connection has a certificate of its own, as with a real stack, unless the case
  // gives every offer one text.
  std::optional<std::string> offer_sdp;
  std::string answer_sdp = sample_offer_sdp();
  std::optional<std::string> refusal;  // create_peer_connection fails with it

  const std::vector<std::shared_ptr<FakePeerConnection>>& peers() const { return peers_; }

  StackResult<std::shared_ptr<PeerConnection>> create_peer_connection(const PeerSettings& settings) override;
  StackResult<ParsedSdp> parse_sdp(std::string_view text) const override;

 private:
  std::vector<std::shared_ptr<FakePeerConnection>> peers_;
};

}  // namespace vqx::webrtc::testing
