#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The sound input device of one place: the option "audio-input" of the settings, or the
// voice-call device of either side of a connection. "" is stored for the default device.
class AudioInput {
 public:
  using Translate = std::function<QString(const QString&)>;
  AudioInput(bridge::MarovaneImpl& bridge, Translate translate, bool isCm, bool isVoiceCall);

  struct DevicesInfo {
    QStringList devices;
    QString current;
  };
  QCoro::Task<DevicesInfo> getDevicesInfo();
  QCoro::Task<QString> getValue();
  // "System Sound" (translated) when loopback capture is supported, else "".
  QString getDefault();
  QCoro::Task<QString> getAudioInput();
  QCoro::Task<void> setDevice(QString device);

 private:
  bridge::MarovaneImpl& bridge_;
  Translate translate_;
  bool isCm_;
  bool isVoiceCall_;
};

}  // namespace marovane::ui
