#include "webrtc/peer_events.h"

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "log/log.h"
#include "webrtc/candidate_json.h"
#include "webrtc/log_target.h"
#include "webrtc/peer_cache.h"

namespace vqx::webrtc {

PeerConnection::CandidateHandler on_local_candidate(Channel<std::string>::Sender sender) {
  // The stack calls the handler from one task at a time; the lock only guards the hand-over of
  // the sender at the end of gathering.
  struct Holder {
    std::mutex mutex;
    std::optional<Channel<std::string>::Sender> sender;
  };
  auto holder = std::make_shared<Holder>();
  holder->sender.emplace(std::move(sender));
  return [holder](std::optional<LocalCandidate> candidate) {
    std::optional<Channel<std::string>::Sender> sender;
    {
      std::lock_guard lock(holder->mutex);
      if (!candidate) {
        holder->sender.reset();
        return;
      }
      if (!holder->sender) return;
      sender.emplace(*holder->sender);
    }
    // A text for a reader that has gone is dropped without a word.
    if (auto json = local_candidate_json(*candidate)) sender->send(std::move(*json));
  };
}

PeerConnection::CandidateHandler ignore_local_candidate() {
  return [](std::optional<LocalCandidate>) {};
}

std::function<void()> on_local_bootstrap_open(ChannelStateWatch::Publisher state) {
  auto held = std::make_shared<std::optional<ChannelStateWatch::Publisher>>(std::move(state));
  return [held] {
    VQX_DEBUG(webrtc_log(), "Local data channel bootstrap open.");
    if (*held) (*held)->publish(ChannelState::open());
    held->reset();
  };
}

std::function<void()> on_stream_channel_closed(std::shared_ptr<std::atomic<bool>> channel_closed,
                                               std::weak_ptr<PeerConnection> peer) {
  return [channel_closed = std::move(channel_closed), peer = std::move(peer)] {
    channel_closed->store(true);
    auto open = peer.lock();
    if (!open) return;
    VQX_DEBUG(webrtc_log(), "WebRTC data channel closed; closing its peer connection");
    if (auto closed = open->close(); !closed) VQX_DEBUG(webrtc_log(), "WebRTC close failed: {}", closed.error().text);
  };
}

std::function<void()> close_rejected_data_channel(std::weak_ptr<DataChannel> channel) {
  return [channel = std::move(channel)] {
    auto open = channel.lock();
    if (!open) return;
    if (auto closed = open->close(); !closed) {
      VQX_DEBUG(webrtc_log(), "failed to close rejected data channel: {}", closed.error().text);
    }
  };
}

PeerConnection::DataChannelHandler on_data_channel(std::shared_ptr<DataChannelSlot> current,
                                                   std::shared_ptr<std::atomic<bool>> remote_channel_accepted,
                                                   ChannelStateWatch::Publisher state, std::function<void()> on_closed) {
  return [current = std::move(current), accepted = std::move(remote_channel_accepted), state = std::move(state),
          on_closed = std::move(on_closed)](std::shared_ptr<DataChannel> channel) {
    const std::string label = channel->label();
    const bool acceptable = channel->ordered() && !channel->max_retransmits() && !channel->max_packet_lifetime();
    if (acceptable) {
      if (!accepted->exchange(true)) {
        VQX_DEBUG(webrtc_log(), "Remote data channel {} ready", label);
        current->replace(channel);
        auto held = std::make_shared<std::optional<ChannelStateWatch::Publisher>>(state);
        channel->on_open([held] {
          if (*held) (*held)->publish(ChannelState::open());
          held->reset();
        });
        channel->on_close(on_closed);
        return;
      }
      VQX_WARN(webrtc_log(), "Ignoring extra WebRTC data channel {}", label);
    } else {
      VQX_WARN(webrtc_log(), "Rejecting WebRTC data channel {}: not ordered and fully reliable", label);
    }
    channel->on_open(close_rejected_data_channel(channel));
  };
}

PeerConnection::StateHandler on_peer_connection_state(PeerStateTarget target) {
  return [target = std::move(target)](PeerState state) {
    const std::string_view name = peer_state_name(state);
    VQX_DEBUG(webrtc_log(), "WebRTC session peer connection state: {}", name);
    if (state == PeerState::Connected) target.peer_disconnected->store(false);
    if (state == PeerState::Disconnected) target.peer_disconnected->store(true);
    if (state != PeerState::Failed && state != PeerState::Closed) return;

    target.state.publish(ChannelState::closed(std::string(name)));
    VQX_DEBUG(webrtc_log(), "WebRTC session closing due to {}", name);
    // The channel's lock is not held while it closes.
    if (auto channel = target.current->get()) (void)channel->close();
    VQX_DEBUG(webrtc_log(), "WebRTC session stream closed");

    auto peer = target.peer.lock();
    if (!peer) return;
    peer->set_candidate_handler(ignore_local_candidate());
    std::vector<WebRtcStream> removed;  // released after the lock: releasing may close the peer
    {
      PeerCache& cache = *target.services->cache;
      std::lock_guard lock(cache.mutex);
      for (auto entry = cache.entries.begin(); entry != cache.entries.end();) {
        if (entry->second.peer() != peer) {
          ++entry;
          continue;
        }
        VQX_DEBUG(webrtc_log(), "WebRTC session removed key: {}", entry->first);
        removed.push_back(std::move(entry->second));
        entry = cache.entries.erase(entry);
      }
    }
  };
}

}  // namespace vqx::webrtc
