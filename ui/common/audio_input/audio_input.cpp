#include "common/audio_input/audio_input.h"

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

AudioInput::AudioInput(bridge::MarovaneImpl& bridge, Translate translate, bool isCm, bool isVoiceCall)
    : bridge_(bridge), translate_(std::move(translate)), isCm_(isCm), isVoiceCall_(isVoiceCall) {}

QString AudioInput::getDefault() {
  return bridge::valueOrLog(bridge_.mainAudioSupportLoopback(), false) ? translate_(QStringLiteral("System Sound"))
                                                                       : QString();
}

QCoro::Task<QString> AudioInput::getAudioInput() {
  if (isVoiceCall_) co_return co_await bridge_.getVoiceCallInputDevice(isCm_);
  co_return co_await bridge_.mainGetOption(QStringLiteral("audio-input"));
}

QCoro::Task<QString> AudioInput::getValue() {
  QString value = co_await getAudioInput();
  co_return value.isEmpty() ? getDefault() : value;
}

QCoro::Task<AudioInput::DevicesInfo> AudioInput::getDevicesInfo() {
  DevicesInfo info;
  info.devices = (co_await bridge_.mainGetSoundInputs()).toStringList();
  if (bridge::valueOrLog(bridge_.mainAudioSupportLoopback(), false))
    info.devices.prepend(translate_(QStringLiteral("System Sound")));
  info.current = co_await getValue();
  co_return info;
}

QCoro::Task<void> AudioInput::setDevice(QString device) {
  if (device == getDefault()) device.clear();
  if (isVoiceCall_) {
    co_await bridge_.setVoiceCallInputDevice(isCm_, device);
  } else {
    co_await bridge_.mainSetOption(QStringLiteral("audio-input"), device);
  }
}

}  // namespace marovane::ui
