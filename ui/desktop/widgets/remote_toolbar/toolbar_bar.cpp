#include "desktop/widgets/remote_toolbar/toolbar_bar.h"

#include <QFontMetrics>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include "common/audio_input/audio_input.h"
#include "common/options/option_helpers.h"
#include "common/shared_state/peer_states.h"
#include "common/shared_state/state_if_present.h"
#include "common/translate/translate.h"
#include "common/widgets/close_connection.h"
#include "common/widgets/dialog/audit_note_dialogs.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/keyboard_shortcuts/display.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/chat_menu.h"
#include "desktop/widgets/remote_toolbar/display_menu.h"
#include "desktop/widgets/remote_toolbar/monitor_menu.h"
#include "models/state_global/state_global.h"
#include "desktop/widgets/remote_toolbar/keyboard_menu_entries.h"
#include "desktop/widgets/remote_toolbar/monitor_cycle.h"
#include "desktop/widgets/remote_toolbar/toolbar_controls.h"
#include "desktop/widgets/remote_toolbar/toolbar_icons.h"
#include "log/log.h"
#include "desktop/widgets/remote_toolbar/toolbar_items.h"
#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "desktop/widgets/remote_toolbar/toolbar_theme.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

// The main switch's picture with the shown display's label over it.
class SwitcherIcon : public QWidget {
 public:
  using QWidget::QWidget;
  void setLabel(const QString& label) {
    label_ = label;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawPixmap(QPointF((width() - 32) / 2.0, (height() - 32) / 2.0),
                       toolbarIcon(QStringLiteral("assets/display_switcher.svg"), Qt::white, 32, devicePixelRatioF()));
    QFont font = painter.font();
    font.setPointSize(11);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, -height() * 0.0625, width(), height()), Qt::AlignCenter, label_);
  }

 private:
  QString label_;
};

MenuEntries controlEntries(QPointer<QWidget> page, const QString& peerId, const std::shared_ptr<FFI>& ffi) {
  MenuEntries entries;
  const std::weak_ptr<FFI> weak = ffi;
  for (const auto& record : toolbarControls(page, peerId, ffi)) {
    if (record.divider) {
      entries.push_back(std::make_shared<MenuEntryDivider>());
      continue;
    }
    QString hint;
    if (record.actionId) hint = ShortcutDisplay::formatFor(ffi->context(), *record.actionId).value_or(QString());
    entries.push_back(toolbarMenuButton(weak, record.child, record.onPressed, hint, record.trailingIcon));
  }
  return entries;
}

QCoro::Task<MenuEntries> keyboardEntries(std::weak_ptr<FFI> weak, QString peerId) {
  MenuEntries entries;
  auto ffi = weak.lock();
  if (!ffi) co_return entries;
  for (const auto& entry : co_await keyboardMenuEntries(ffi, peerId)) {
    using Kind = KeyboardMenuEntry::Kind;
    const auto activate = entry.enabled ? entry.activate : std::function<void()>();
    const QString label = QString(entry.indent > 0 ? 4 : 0, QLatin1Char(' ')) + entry.label;
    switch (entry.kind) {
      case Kind::divider:
        entries.push_back(std::make_shared<MenuEntryDivider>());
        break;
      case Kind::radio:
        entries.push_back(rdoMenuButton(weak, label, entry.checked, activate));
        break;
      case Kind::check:
        entries.push_back(ckbMenuButton(weak, label, entry.checked,
                                        activate ? std::function<void(bool)>([activate](bool) { activate(); })
                                                 : std::function<void(bool)>()));
        break;
      case Kind::button:
        entries.push_back(toolbarMenuButton(weak, label, activate));
        break;
    }
  }
  co_return entries;
}

}  // namespace

ToolbarBar::ToolbarBar(WindowContext& context, QString id, std::shared_ptr<FFI> ffi, QWidget* page)
    : QWidget(page), context_(context), peerId_(std::move(id)), ffi_(ffi), page_(page) {
  setObjectName(QStringLiteral("ToolbarBar"));
  const Translator translate(coreTranslate(ffi->bridge()), ffi->platformFFI().localeName());
  auto* row = new QBoxLayout(QBoxLayout::LeftToRight, this);
  row_ = row;
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(0);
  const std::weak_ptr<FFI> weak = ffi;

  toolbarState_ = new ToolbarState(ffi->bridge(), this);
  pin_ = new IconMenuButton({}, this);
  const auto drawPin = [this, translate] {
    const bool pinned = toolbarState_->pin();
    pin_->setLook({.svg = pinned ? QStringLiteral("assets/pinned.svg") : QStringLiteral("assets/unpinned.svg"),
                   .tooltip = translate(pinned ? QStringLiteral("Unpin Toolbar") : QStringLiteral("Pin Toolbar")),
                   .color = pinned ? toolbar_theme::accent() : toolbar_theme::inactiveColor(),
                   .hoverColor = pinned ? toolbar_theme::accent() : toolbar_theme::hoverInactiveColor(),
                   .onPressed = [this] { toolbarState_->switchPin(); }});
  };
  drawPin();
  connect(toolbarState_, &ToolbarState::pinChanged, this, drawPin);
  row->addWidget(pin_);

  auto* switcher = new SwitcherIcon;
  mainSwitchLabel_ = switcher;
  mainSwitch_ = new IconMenuButton({.icon = switcher,
                                    .color = toolbar_theme::accent(),
                                    .hoverColor = toolbar_theme::accent(),
                                    .onPressed = [this] {
                                      if (auto f = ffi_.lock()) MonitorCycle(peerId(), f).next();
                                    }},
                                   this);
  row->addWidget(mainSwitch_);

  mobileActions_ = new IconMenuButton({}, this);
  row->addWidget(mobileActions_);

  monitorMenu_ = new MonitorMenu(weak, peerId_, translate, ToolbarEdge::top, this);
  row->addWidget(monitorMenu_);

  controlMenu_ = new IconSubmenuButton(
      weak,
      [this, weak]() -> QCoro::Task<MenuEntries> {
        auto f = weak.lock();
        co_return f ? controlEntries(page_, peerId(), f) : MenuEntries{};
      },
      translate(QStringLiteral("Control Actions")), QStringLiteral("assets/actions.svg"), nullptr, 32, this);
  row->addWidget(controlMenu_);

  // The display settings button comes from its own maker; the bar keeps its place.
  displaySlot_ = row->count();

  keyboardMenu_ = new IconSubmenuButton(
      weak, [this, weak]() { return keyboardEntries(weak, peerId()); }, translate(QStringLiteral("Keyboard Settings")),
      QStringLiteral("assets/keyboard_mouse.svg"), nullptr, 32, this);
  row->addWidget(keyboardMenu_);

  chatMenu_ = makeChatMenu(weak, translate, this);
  row->addWidget(chatMenu_);

  callWaiting_ = new IconMenuButton({.svg = QStringLiteral("assets/call_wait.svg"),
                                     .tooltip = translate(QStringLiteral("Waiting")),
                                     .color = toolbar_theme::redAccent(),
                                     .hoverColor = toolbar_theme::red(),
                                     .onPressed = [weak] {
                                       if (auto f = weak.lock())
                                         bridge::runLogged(f->bridge().sessionCloseVoiceCall(f->sessionId()),
                                                           "session_close_voice_call");
                                     }},
                                    this);
  row->addWidget(callWaiting_);
  voiceCall_ = new IconSubmenuButton(
      weak,
      [weak, translate]() -> QCoro::Task<MenuEntries> {
        // The button may go while the devices are read: keep copies in the frame.
        const std::weak_ptr<FFI> session = weak;
        const Translator tr = translate;
        MenuEntries entries;
        auto f = session.lock();
        if (!f) co_return entries;
        // The controlling side's voice-call device, one radio per device.
        auto input = std::make_shared<AudioInput>(f->bridge(), tr, false, true);
        AudioInput::DevicesInfo info;
        try {
          info = co_await input->getDevicesInfo();
        } catch (const std::exception& error) {
          vqx::log::get("App::remote_toolbar")->debug("Failed to read sound inputs: {}", error.what());
        }
        const QFontMetrics metrics{QFont()};
        for (const QString& device : info.devices) {
          entries.push_back(rdoMenuButton(session, metrics.elidedText(device, Qt::ElideRight, 250), device == info.current,
                                          [input, device] { bridge::runLogged(input->setDevice(device), "set_voice_call_input_device"); }));
        }
        if (!info.devices.isEmpty()) entries.push_back(std::make_shared<MenuEntryDivider>());
        entries.push_back(toolbarMenuButton(session, tr(QStringLiteral("End call")), [session] {
          if (auto f = session.lock())
            bridge::runLogged(f->bridge().sessionCloseVoiceCall(f->sessionId()), "session_close_voice_call");
        }));
        co_return entries;
      },
      translate(QStringLiteral("Voice call")), QStringLiteral("assets/voice_call.svg"), nullptr, 32, this);
  row->addWidget(voiceCall_);

  record_ = new IconMenuButton({}, this);
  row->addWidget(record_);

  close_ = new IconMenuButton({.svg = QStringLiteral("assets/close.svg"),
                               .tooltip = translate(QStringLiteral("Close")),
                               .color = toolbar_theme::redAccent(),
                               .hoverColor = toolbar_theme::red(),
                               .onPressed =
                                   [this, weak] {
                                     [](std::weak_ptr<FFI> session, WindowContext* context, QString id) -> QCoro::Task<void> {
                                       auto f = session.lock();
                                       if (!f) co_return;
                                       QCoro::Task<bool> note = showConnEndAuditDialogCloseCanceled(std::move(f));
                                       if (co_await std::move(note)) co_return;
                                       closeConnection(*context, id);
                                     }(weak, &context_, peerId());
                                   }},
                              this);
  row->addWidget(close_);
  // A session that asks something (its password, the remote account's) can still be ended.
  ffi->dialogManager().keepReachable(close_);

  connect(&ffi->ffiModel(), &FfiModel::changed, this, &ToolbarBar::refresh);
  connect(&ffi->chatModel(), &ChatModel::voiceCallStatusChanged, this, &ToolbarBar::refresh);
  connect(&ffi->recordingModel(), &RecordingModel::changed, this, &ToolbarBar::refresh);
  connect(&ffi->dialogManager(), &OverlayDialogManager::mobileActionsOverlayVisibleChanged, this,
          &ToolbarBar::refresh);
  refresh();
}

void ToolbarBar::setDisplayMenu(QWidget* menu) {
  if (displayMenu_ || menu == nullptr) return;
  displayMenu_ = menu;
  menu->setParent(this);
  row_->insertWidget(displaySlot_, menu);
  adjustSize();
}

void ToolbarBar::setEdge(ToolbarEdge edge) {
  const bool horizontal = isHorizontalEdge(edge);
  row_->setDirection(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  row_->setContentsMargins(horizontal ? 4 : 0, horizontal ? 0 : 4, horizontal ? 4 : 0, horizontal ? 0 : 4);
  monitorMenu_->setEdge(edge);
  for (auto* button : findChildren<IconMenuButton*>(Qt::FindDirectChildrenOnly)) button->setAlongColumn(!horizontal);
  adjustSize();
}

int ToolbarBar::currentDisplay() const {
  auto f = ffi_.lock();
  if (!f) return 0;
  if (auto* state = findIfPresent<CurrentDisplayState>(context_.registry(), peerId_)) return state->value();
  return f->ffiModel().pi().currentDisplay;
}

void ToolbarBar::watchPeerStates() {
  auto f = ffi_.lock();
  if (!f || !watchedPeer_.isEmpty()) return;
  auto* current = findIfPresent<CurrentDisplayState>(context_.registry(), peerId_);
  if (!current) return;
  watchedPeer_ = peerId_;
  if (auto* state = current)
    connect(state, &ObservableInt::changed, this, &ToolbarBar::refresh);
  if (auto* state = findIfPresent<PrivacyModeState>(context_.registry(), peerId_))
    connect(state, &ObservableText::changed, this, &ToolbarBar::refresh);
}

void ToolbarBar::refresh() {
  auto f = ffi_.lock();
  if (!f) return;
  watchPeerStates();
  const Translator translate(coreTranslate(f->bridge()), f->platformFFI().localeName());
  OptionHelpers options(f->bridge());
  auto& model = f->ffiModel();
  const auto& pi = model.pi();

  // Display switching.
  const QString privacy = [&] {
    auto* state = findIfPresent<PrivacyModeState>(context_.registry(), peerId_);
    return state ? state->value() : QString();
  }();
  const bool switchable = pi.displaysCount() >= 2 && (privacy.isEmpty() || allowDisplaySwitchInPrivacyMode(*f, privacy));
  MonitorCycle cycle(peerId_, f);
  static_cast<SwitcherIcon*>(mainSwitchLabel_)->setLabel(cycle.label());
  mainSwitch_->setToolTip(cycle.tooltip(translate(QStringLiteral("Switch display"))));
  mainSwitch_->setVisible(switchable && cycle.total() >= 2 &&
                          options.mainGetLocalBoolOptionSync(QStringLiteral("allow-monitor-switch-main-toolbar")));
  monitorMenu_->refresh(currentDisplay());
  monitorMenu_->setVisible(switchable);

  const bool mobileShown = f->dialogManager().mobileActionsOverlayVisible();
  mobileActions_->setLook({.svg = QStringLiteral("assets/actions_mobile.svg"),
                           .tooltip = translate(QStringLiteral("Mobile Actions")),
                           .color = mobileShown ? toolbar_theme::accent() : toolbar_theme::inactiveColor(),
                           .hoverColor = mobileShown ? toolbar_theme::accent() : toolbar_theme::hoverInactiveColor(),
                           .onPressed = [weak = ffi_, mobileShown] {
                             if (auto s = weak.lock()) s->dialogManager().setMobileActionsOverlayVisible(!mobileShown);
                           }});
  mobileActions_->setVisible(pi.platform == QStringLiteral("Android"));

  keyboardMenu_->setVisible(f->connType == ConnType::defaultConn && hasKeyboardMenu(*f));

  const auto status = f->chatModel().voiceCallStatus();
  const bool audioOff = options.orlenaAudioDisabled();
  callWaiting_->setVisible(!audioOff && status == VoiceCallStatus::waitingForResponse);
  voiceCall_->setVisible(!audioOff && status == VoiceCallStatus::connected);

  const bool recording = f->recordingModel().recording();
  const bool hideRecord =
      bridge::valueOrLog(f->bridge().mainGetLocalOption(QStringLiteral("hide-recording-button")), QString()) ==
          QStringLiteral("Y") ||
      (!recording && !model.permission(QStringLiteral("recording")));
  record_->setLook({.svg = QStringLiteral("assets/rec.svg"),
                    .tooltip = translate(recording ? QStringLiteral("Stop session recording")
                                                   : QStringLiteral("Start session recording")),
                    .color = recording ? toolbar_theme::redAccent() : toolbar_theme::accent(),
                    .hoverColor = recording ? toolbar_theme::red() : toolbar_theme::accent(),
                    .onPressed = [weak = ffi_] {
                      if (auto s = weak.lock()) bridge::runLogged(s->recordingModel().toggle(), "recording toggle");
                    }});
  record_->setVisible(!hideRecord);
  // The Control entries are drawn with the row, so their shortcuts follow each redraw.
  if (shortcutsRegistered_) toolbarControls(page_, peerId_, f);
  adjustSize();
}

void ToolbarBar::registerShortcuts() {
  auto f = ffi_.lock();
  if (!f) return;
  shortcutsRegistered_ = true;
  registerToolbarShortcuts(page_, peerId_, f);
  toolbarControls(page_, peerId_, f);
}

}  // namespace marovane::ui
