#include "common/audio_input/audio_input_view.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QMenu>
#include <QVBoxLayout>

#include "generated_bridge/bridge_result.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

constexpr int kMaxEntryWidth = 260;

}  // namespace

AudioInputView::AudioInputView(std::shared_ptr<AudioInput> input, Builder builder, QWidget* parent)
    : QWidget(parent), input_(std::move(input)), builder_(std::move(builder)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  bridge::runLogged(load(), "audio input devices");
}

QCoro::Task<void> AudioInputView::load() {
  QPointer<AudioInputView> self(this);
  std::shared_ptr<AudioInput> input = input_;
  AudioInput::DevicesInfo info;
  try {
    QCoro::Task<AudioInput::DevicesInfo> reading = input->getDevicesInfo();
    info = co_await std::move(reading);
  } catch (const std::exception& error) {
    vqx::log::get("App::audio_input")->warn("Failed to read the audio input devices: {}", error.what());
    if (self) Q_EMIT self->settled();
    co_return;
  }
  if (!self) co_return;
  loaded_ = true;
  if (info.devices.isEmpty()) {
    hide();
    Q_EMIT settled();
    co_return;
  }
  SetDevice setDevice = [input](const QString& device) {
    bridge::runLogged(input->setDevice(device), "audio input setDevice");
  };
  content_ = builder_ ? builder_(info.devices, info.current, std::move(setDevice)) : nullptr;
  if (content_) layout()->addWidget(content_);
  Q_EMIT settled();
}

QMenu* audioInputMenu(const QStringList& devices, const QString& current, AudioInputView::SetDevice setDevice,
                      QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("audioInputMenu"));
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  const QFontMetrics metrics(menu->font());
  for (const QString& device : devices) {
    QString shown = metrics.elidedText(device, Qt::ElideRight, kMaxEntryWidth);
    // A device name is no mnemonic.
    shown.replace(u'&', QStringLiteral("&&"));
    QAction* action = menu->addAction(shown);
    action->setCheckable(true);
    action->setChecked(device == current);
    action->setActionGroup(group);
    QObject::connect(action, &QAction::triggered, menu, [setDevice, device] {
      if (setDevice) setDevice(device);
    });
  }
  return menu;
}

}  // namespace marovane::ui
