#pragma once

#include <string>

#include "webrtc/stack.h"

namespace vqx::webrtc {

// The answering side's data channel until the peer opens one: it belongs to no connection,
// never opens and cannot be detached.
class PlaceholderChannel final : public DataChannel {
 public:
  std::string label() const override { return {}; }
  bool ordered() const override { return true; }
  std::optional<std::uint16_t> max_retransmits() const override { return std::nullopt; }
  std::optional<std::uint16_t> max_packet_lifetime() const override { return std::nullopt; }
  void on_open(std::function<void()>) override {}
  void on_close(std::function<void()>) override {}
  StackStatus close() override { return {}; }
  StackResult<std::shared_ptr<RawChannel>> detach() override {
    return StackError{"the data channel has not opened"};
  }
};

}  // namespace vqx::webrtc
