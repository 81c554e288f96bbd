#include "webrtc/tests/fake_stack.h"

#include "webrtc/gst/sdp_text.h"

namespace vqx::webrtc::testing {

FakeRawChannel::FakeRawChannel()
    : inbound_(std::make_shared<Channel<std::vector<std::uint8_t>>>()), sender_(std::in_place, inbound_) {}

void FakeRawChannel::deliver(std::vector<std::uint8_t> message) {
  if (sender_) sender_->send(std::move(message));
}

void FakeRawChannel::deliver_end() { sender_.reset(); }

void FakeRawChannel::fail_next_read(std::string text) {
  std::lock_guard lock(mutex_);
  read_failure_ = std::move(text);
}

void FakeRawChannel::fail_write(std::size_t index, std::string text) {
  std::lock_guard lock(mutex_);
  write_failure_.emplace(index, std::move(text));
}

void FakeRawChannel::hold_writes(bool hold) {
  std::lock_guard lock(mutex_);
  hold_ = hold;
  held_.wake_all();
}

std::vector<std::vector<std::uint8_t>> FakeRawChannel::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

asio::awaitable<std::optional<StackResult<std::size_t>>> FakeRawChannel::read(std::span<std::uint8_t> into,
                                                                              std::shared_ptr<CancelSignal> cancel) {
  {
    std::lock_guard lock(mutex_);
    if (read_failure_) {
      StackError error{std::exchange(read_failure_, std::nullopt).value()};
      co_return StackResult<std::size_t>(std::move(error));
    }
  }
  auto received = co_await inbound_->receive(std::move(cancel));
  if (std::holds_alternative<Channel<std::vector<std::uint8_t>>::Cancelled>(received)) co_return std::nullopt;
  if (std::holds_alternative<Channel<std::vector<std::uint8_t>>::Ended>(received)) {
    co_return StackResult<std::size_t>(std::size_t{0});
  }
  const auto& message = std::get<std::vector<std::uint8_t>>(received);
  if (message.size() > into.size()) co_return StackResult<std::size_t>(StackError{"message too large"});
  std::copy(message.begin(), message.end(), into.begin());
  co_return StackResult<std::size_t>(message.size());
}

asio::awaitable<std::optional<StackStatus>> FakeRawChannel::write(std::span<const std::uint8_t> message,
                                                                  std::shared_ptr<CancelSignal> cancel) {
  const bool released = co_await wait_until(mutex_, held_, std::move(cancel), [this] { return !hold_; });
  if (!released) co_return std::nullopt;
  std::lock_guard lock(mutex_);
  const std::size_t index = writes_++;
  if (write_failure_ && write_failure_->first == index) co_return StackStatus(StackError{write_failure_->second});
  written_.emplace_back(message.begin(), message.end());
  co_return StackStatus();
}

FakeDataChannel::FakeDataChannel(std::string label, bool ordered, std::optional<std::uint16_t> max_retransmits,
                                 std::optional<std::uint16_t> max_packet_lifetime)
    : label_(std::move(label)),
      ordered_(ordered),
      max_retransmits_(max_retransmits),
      max_packet_lifetime_(max_packet_lifetime) {}

void FakeDataChannel::open() {
  opened_ = true;
  if (auto handler = std::exchange(open_handler_, nullptr)) handler();
}

void FakeDataChannel::on_open(std::function<void()> handler) {
  if (opened_) {
    handler();
    return;
  }
  open_handler_ = std::move(handler);
}

void FakeDataChannel::report_closed() {
  reported_closed_ = true;
  raw_->deliver_end();
  if (auto handler = std::exchange(close_handler_, nullptr)) handler();
}

void FakeDataChannel::on_close(std::function<void()> handler) {
  if (reported_closed_) {
    handler();
    return;
  }
  close_handler_ = std::move(handler);
}

StackStatus FakeDataChannel::close() {
  ++closes_;
  return {};
}

StackResult<std::shared_ptr<RawChannel>> FakeDataChannel::detach() {
  if (!opened_) return StackError{"the data channel has not opened"};
  return std::shared_ptr<RawChannel>(raw_);
}

FakePeerConnection::FakePeerConnection(PeerSettings settings, std::string offer_sdp, std::string answer_sdp)
    : settings_(std::move(settings)), offer_sdp_(std::move(offer_sdp)), answer_sdp_(std::move(answer_sdp)) {}

void FakePeerConnection::report_state(PeerState state) {
  if (auto handler = state_) handler(state);
}

void FakePeerConnection::report_candidate(std::optional<LocalCandidate> candidate) {
  if (auto handler = candidate_) handler(std::move(candidate));
}

void FakePeerConnection::open_remote_channel(const std::shared_ptr<FakeDataChannel>& channel) {
  if (auto handler = data_channel_) handler(channel);
}

StackResult<std::shared_ptr<DataChannel>> FakePeerConnection::create_data_channel(const std::string& label) {
  auto channel = std::make_shared<FakeDataChannel>(label);
  created_.push_back(channel);
  return std::shared_ptr<DataChannel>(channel);
}

asio::awaitable<StackResult<SessionDescription>> FakePeerConnection::create_offer() {
  co_return SessionDescription{SdpType::Offer, offer_sdp_};
}

asio::awaitable<StackResult<SessionDescription>> FakePeerConnection::create_answer() {
  co_return SessionDescription{SdpType::Answer, answer_sdp_};
}

asio::awaitable<StackStatus> FakePeerConnection::set_local_description(SessionDescription description) {
  local_ = std::move(description);
  co_return StackStatus();
}

asio::awaitable<StackStatus> FakePeerConnection::set_remote_description(SessionDescription description) {
  remote_ = std::move(description);
  co_return StackStatus();
}

StackStatus FakePeerConnection::add_remote_candidate(const RemoteCandidate& candidate) {
  remote_candidates_.push_back(candidate);
  return {};
}

StackStatus FakePeerConnection::close() {
  ++closes_;
  report_state(PeerState::Closed);
  return {};
}

std::string sample_offer_sdp(const std::string& fingerprint) {
  return "v=0\n"
         "o=- 1 0 IN IP4 0.0.0.0\n"
         "s=-\n"
         "t=0 0\n"
         "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\n"
         "c=IN IP4 0.0.0.0\n"
         "a=candidate:1 1 UDP 2015364095 127.0.0.1 41202 typ host\n"
         "a=ice-ufrag:abcd\n"
         "a=fingerprint:" +
         fingerprint +
         "\n"
         "a=end-of-candidates\n";
}

std::string fingerprint_of_peer(std::size_t n) {
  const char hex[] = "0123456789ABCDEF";
  return std::string("sha-256 F0:") + hex[(n >> 4) & 15] + hex[n & 15];
}

StackResult<std::shared_ptr<PeerConnection>> FakeStack::create_peer_connection(const PeerSettings& settings) {
  if (refusal) return StackError{*refusal};
  const std::string offer = offer_sdp.value_or(sample_offer_sdp(fingerprint_of_peer(peers_.size() + 1)));
  auto peer = std::make_shared<FakePeerConnection>(settings, offer, answer_sdp);
  peers_.push_back(peer);
  return std::shared_ptr<PeerConnection>(peer);
}

StackResult<ParsedSdp> FakeStack::parse_sdp(std::string_view text) const { return gst::parse_sdp_text(text); }

}  // namespace vqx::webrtc::testing
