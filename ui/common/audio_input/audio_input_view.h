#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/audio_input/audio_input.h"

class QMenu;

namespace marovane::ui {

// The sound input devices as the caller draws them: the view fetches the list and the current
// device and hands them to the builder with a callback that chooses a device. It is empty while
// the list loads and when loading failed (logged), and hidden when there is no device.
class AudioInputView : public QWidget {
  Q_OBJECT
 public:
  using SetDevice = std::function<void(const QString& device)>;
  using Builder = std::function<QWidget*(const QStringList& devices, const QString& current, SetDevice setDevice)>;

  AudioInputView(std::shared_ptr<AudioInput> input, Builder builder, QWidget* parent = nullptr);

  // What the builder made; none while loading, after a failure or without devices.
  QWidget* content() const { return content_; }
  bool loaded() const { return loaded_; }

 Q_SIGNALS:
  void settled();

 private:
  QCoro::Task<void> load();

  std::shared_ptr<AudioInput> input_;
  Builder builder_;
  QPointer<QWidget> content_;
  bool loaded_ = false;
};

// A popup of one radio entry per device (one line, cut with an ellipsis), the current one
// checked; choosing an entry calls `setDevice` with it. The caller shows it.
QMenu* audioInputMenu(const QStringList& devices, const QString& current, AudioInputView::SetDevice setDevice,
                      QWidget* parent = nullptr);

}  // namespace marovane::ui
