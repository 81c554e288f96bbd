#pragma once

#include <memory>

#include "models/session_model/session_event.h"

namespace marovane::ui {

class FFI;

enum class VoiceCallStatus { notStarted, waitingForResponse, connected, incoming };

// The session's chat and voice call. The chat views build on this; here is what the session's
// life and its events drive.
class ChatModel {
 public:
  explicit ChatModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {}

  // A new remote-desktop session chats as a client again.
  void resetClientMode() { isClientMode_ = true; }
  bool isClientMode() const { return isClientMode_; }
  void close() { voiceCallStatus_ = VoiceCallStatus::notStarted; }

  VoiceCallStatus voiceCallStatus() const { return voiceCallStatus_; }
  void setVoiceCallStatus(VoiceCallStatus status) { voiceCallStatus_ = status; }

  void receive(const SessionEvent&) {}
  void onVoiceCallWaiting() { voiceCallStatus_ = VoiceCallStatus::waitingForResponse; }
  void onVoiceCallStarted() { voiceCallStatus_ = VoiceCallStatus::connected; }
  void onVoiceCallClosed() { voiceCallStatus_ = VoiceCallStatus::notStarted; }
  void onVoiceCallIncoming() { voiceCallStatus_ = VoiceCallStatus::incoming; }

 private:
  std::weak_ptr<FFI> parent_;
  bool isClientMode_ = true;
  VoiceCallStatus voiceCallStatus_ = VoiceCallStatus::notStarted;
};

}  // namespace marovane::ui
