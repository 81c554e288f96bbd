#include "webrtc/tests/loopback_pair.h"

#include "webrtc/async/deadline_timer.h"
#include "webrtc/spawn_setup.h"

namespace vqx::webrtc::testing {
namespace {

// Hands `from`'s candidates to `to` until they end, then reports on `done`.
asio::awaitable<void> forward(WebRtcStream from, WebRtcStream to, Channel<int>::Sender done) {
  while (auto candidate = co_await from.next_local_candidate()) (void)to.add_remote_candidate(*candidate);
  done.send(1);
}

}  // namespace

asio::awaitable<Result<std::unique_ptr<LoopbackPair>, std::string>> LoopbackPair::open(std::uint64_t timeout_ms) {
  auto pair = std::make_unique<LoopbackPair>();
  std::string endpoint = "webrtc://";
  auto offer = co_await spawn_webrtc_setup(std::move(endpoint), timeout_ms, false);
  if (!offer) co_return "offer: " + offer.error().message();
  pair->offer_.emplace(std::move(*offer));
  std::string offer_endpoint = pair->offer_->local_endpoint();
  auto answer = co_await spawn_webrtc_setup(std::move(offer_endpoint), timeout_ms, false);
  if (!answer) co_return "answer: " + answer.error().message();
  pair->answer_.emplace(std::move(*answer));
  auto applied = co_await pair->offer_->set_remote_endpoint(pair->answer_->local_endpoint());
  if (!applied) co_return "answer applied: " + applied.error().message();
  const auto executor = co_await asio::this_coro::executor;
  const Channel<int>::Sender done(pair->forwarded_);
  asio::co_spawn(executor, forward(*pair->offer_, *pair->answer_, done), asio::detached);
  asio::co_spawn(executor, forward(*pair->answer_, *pair->offer_, done), asio::detached);
  pair->forwarding_ = 2;
  co_return std::move(pair);
}

asio::awaitable<void> LoopbackPair::close() {
  (void)offer_->peer()->close();
  (void)answer_->peer()->close();
  for (; forwarding_ > 0; --forwarding_) co_await forwarded_->receive();
}

asio::awaitable<bool> LoopbackPair::wait_until_closed(std::chrono::milliseconds limit) {
  auto cancel = std::make_shared<CancelSignal>();
  DeadlineTimer timer(co_await asio::this_coro::executor, std::chrono::steady_clock::now() + limit, cancel);
  for (; forwarding_ > 0; --forwarding_) {
    auto ended = co_await forwarded_->receive(cancel);
    if (std::holds_alternative<Channel<int>::Cancelled>(ended)) co_return false;
  }
  co_return true;
}

}  // namespace vqx::webrtc::testing
