// The Security tab's cards after the password: two-factor login with its bot and trusted
// devices, and the connection security rows (discovery, direct access, whitelists, automatic
// disconnection, staying awake, the connection window and the unlock PIN).

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "common/widgets/dialog/common_confirm_dialog.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/trusted_device_dialogs.h"
#include "common/widgets/dialog/two_factor_dialogs.h"
#include "common/widgets/dialog/unlock_pin_dialogs.h"
#include "common/widgets/dialog/whitelist_dialogs.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "desktop/pages/desktop_setting_page/number_option_row.h"
#include "desktop/pages/desktop_setting_page/safety_tab.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "desktop/pages/desktop_setting_page/settings_icons.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

QString key(std::string_view name) { return QString(optionKey(name)); }

constexpr int kSubIndent = 48;

// A box that never changes itself: its row decides what it shows and opens a dialog instead.
class DialogBox : public QCheckBox {
 public:
  explicit DialogBox(std::function<void()> pressed) {
    connect(this, &QAbstractButton::clicked, this, [pressed = std::move(pressed)] {
      if (pressed) pressed();
    });
  }

 protected:
  void nextCheckState() override {}
};

QPixmap warningIcon() {
  return settings_icons::drawn(16, [](QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF5, 0x9E, 0x0B));
    QPolygonF triangle;
    triangle << QPointF(8, 1.5) << QPointF(15, 14.5) << QPointF(1, 14.5);
    painter.drawPolygon(triangle);
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 6), QPointF(8, 10));
    painter.drawPoint(QPointF(8, 12.5));
  });
}

// A check-box row whose box shows a state read elsewhere and whose press opens a dialog: the box,
// an amber warning while `warn`, and the label. The row reacts only while `enabled`; a box that
// is not `boxEnabled` (its list fixed) is shown disabled, and a click on it reaches the row, whose
// dialog then shows the fixed value read-only.
class DialogCheckRow : public QWidget {
 public:
  DialogCheckRow(SettingsEnv& env, const QString& label, bool checked, bool warn, bool enabled, bool boxEnabled,
                 std::function<void()> pressed, const QString& tip = {})
      : enabled_(enabled), pressed_(std::move(pressed)) {
    setObjectName(QStringLiteral("dialogCheckRow"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 0, 0, 0);
    auto* box = new DialogBox([this] { press(); });
    box->setChecked(checked);
    box->setEnabled(enabled && boxEnabled);
    // A disabled button keeps its clicks to itself: a disabled box lets them through to the row.
    box->setAttribute(Qt::WA_TransparentForMouseEvents, !(enabled && boxEnabled));
    box->setAccessibleName(env.tr(label));
    line->addWidget(box);
    if (warn) {
      auto* icon = new QLabel(this);
      icon->setObjectName(QStringLiteral("whitelistWarning"));
      icon->setPixmap(warningIcon());
      line->addWidget(icon);
    }
    auto* text = new QLabel(env.tr(label), this);
    QFont font = text->font();
    font.setPixelSize(15);
    text->setFont(font);
    text->setWordWrap(true);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, env.textColor(enabled));
    text->setPalette(palette);
    line->addWidget(text, 1);
    if (!tip.isEmpty()) {
      box->setToolTip(env.tr(tip));
      setToolTip(env.tr(tip));
    }
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) press();
  }

 private:
  void press() {
    if (enabled_ && pressed_) pressed_();
  }

  bool enabled_;
  std::function<void()> pressed_;
};

QWidget* indented(QWidget* row) {
  auto* holder = new QWidget;
  auto* line = new QHBoxLayout(holder);
  line->setContentsMargins(kSubIndent - 8, 0, 0, 0);
  line->addWidget(row);
  return holder;
}

}  // namespace

QWidget* SafetySettingsTab::twoFactorCard() {
  SettingsEnv& env = this->env();
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  const auto again = rebuildLater();
  OverlayDialogManager* dialogs = env.dialogs();
  const bool unlocked = !locked_;
  const bool twoFactor = valueOrLog(env.bridge.mainHasValid2FaSync(), false);
  std::vector<QWidget*> rows;

  // Turning a setting off asks first; the routine then clears it. Its callback builds the tab
  // again from the core's answer.
  auto toggle = [shared, dialogs, again](bool on, const QString& confirmTip,
                                         std::function<QCoro::Task<void>(std::function<void()>)> routine) {
    if (dialogs == nullptr) return;
    auto run = [routine, again] { bridge::runLogged(routine(again), "two-factor setting"); };
    if (on) {
      run();
    } else {
      CommonConfirmDialog(*dialogs, shared->tr(confirmTip), run);
    }
  };
  rows.push_back(new DialogCheckRow(env, QStringLiteral("enable-2fa-title"), twoFactor, false, unlocked, true, [=] {
    toggle(!twoFactor, QStringLiteral("cancel-2fa-confirm-tip"), [shared, dialogs](std::function<void()> done) {
      return change2fa(*dialogs, shared->bridge, shared->context.clock(), std::move(done));
    });
  }));
  if (twoFactor) {
    const bool bot = valueOrLog(env.bridge.mainHasValidBotSync(), false);
    rows.push_back(indented(new DialogCheckRow(
        env, QStringLiteral("Telegram bot"), bot, false, unlocked, true,
        [=] {
          toggle(!bot, QStringLiteral("cancel-bot-confirm-tip"), [shared, dialogs](std::function<void()> done) {
            return changeBot(*dialogs, shared->bridge, shared->context.clock(), std::move(done));
          });
        },
        QStringLiteral("enable-bot-tip"))));

    const QString trustedKey = key(keys::kEnableTrustedDevices);
    const bool trusted = env.options.mainGetBoolOptionSync(trustedKey);
    QWidget* manage = nullptr;
    if (trusted && dialogs != nullptr) {
      manage = settingsButton(env, QStringLiteral("Manage trusted devices"), [shared, dialogs] {
        bridge::runLogged(manageTrustedDeviceDialog({*dialogs, shared->bridge, shared->context.clock()}),
                          "manage trusted devices");
      }, {.enabled = unlocked});
    }
    auto* box = new OptionCheckBox(
        shared, QStringLiteral("Enable trusted devices"), trustedKey,
        {.enabled = unlocked,
         .update = [again](bool) { again(); },
         .optSetter = [shared, dialogs](QString optionKey, bool on) -> QCoro::Task<void> {
           return storeTrustedDevicesSwitch(shared, dialogs, std::move(optionKey), on);
         },
         .trailing = manage});
    box->setToolTip(env.tr(QStringLiteral("enable-trusted-devices-tip")));
    box->box()->setToolTip(env.tr(QStringLiteral("enable-trusted-devices-tip")));
    rows.push_back(indented(box));
    if (trusted && dialogs != nullptr) {
      QPointer<SafetySettingsTab> self(this);
      rows.push_back(indented(trustedDeviceExpiration({*dialogs, env.bridge, env.context.clock()}, env.options, unlocked,
                                                      [self] {
                                                        if (self && self->isVisible()) self->rebuild();
                                                      })));
    }
  }
  return settingsCard(env, QStringLiteral("2FA"), rows);
}

QCoro::Task<void> SafetySettingsTab::storeTrustedDevicesSwitch(std::shared_ptr<SettingsEnv> env,
                                                               OverlayDialogManager* dialogs, QString optionKey, bool on) {
  std::exception_ptr failure;
  try {
    QCoro::Task<void> storing = env->options.mainSetBoolOption(optionKey, on);
    co_await std::move(storing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && dialogs != nullptr) dialog_parts::toastFailure(*dialogs, env->context.clock(), failure);
}

QWidget* SafetySettingsTab::securityCard() {
  SettingsEnv& env = this->env();
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  const auto again = rebuildLater();
  const bool unlocked = !locked_;
  std::vector<QWidget*> rows;
  rows.push_back(new OptionCheckBox(shared, QStringLiteral("Deny LAN discovery"), key(keys::kEnableLanDiscovery),
                                    {.enabled = unlocked, .reverse = true}));
  const QString directKey = key(keys::kDirectServer);
  rows.push_back(new OptionCheckBox(shared, QStringLiteral("Enable direct IP access"), directKey,
                                    {.enabled = unlocked, .update = [again](bool) { again(); }}));
  if (env.options.mainGetBoolOptionSync(directKey)) {
    rows.push_back(numberOptionRow(shared, {.label = QStringLiteral("Port"),
                                            .textKey = key(keys::kDirectAccessPort),
                                            .switchKey = directKey,
                                            .hint = QStringLiteral("21118"),
                                            .unlocked = unlocked}));
  }
  for (QWidget* row : whitelistAndPinRows()) rows.push_back(row);
  return settingsCard(env, QStringLiteral("Security"), rows);
}

std::vector<QWidget*> SafetySettingsTab::whitelistAndPinRows() {
  SettingsEnv& env = this->env();
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  const auto again = rebuildLater();
  const bool unlocked = !locked_;
  OverlayDialogManager* dialogs = env.dialogs();
  const bool whitelistFixed = env.options.isOptionFixed(key(keys::kWhitelist));
  std::vector<QWidget*> rows;

  const bool ipInUse = env.options.whitelistNotEmpty();
  rows.push_back(new DialogCheckRow(env, QStringLiteral("Use IP Whitelisting"), ipInUse, ipInUse, unlocked, !whitelistFixed,
                                    [shared, dialogs, again] {
                                      if (dialogs == nullptr) return;
                                      bridge::runLogged(changeWhiteList(*dialogs, shared->bridge, shared->options,
                                                                        shared->context.clock(), again),
                                                        "IP whitelist");
                                    },
                                    QStringLiteral("whitelist_tip")));
  const bool idInUse = env.options.idWhitelistNotEmpty();
  const bool idFixed = env.options.isOptionFixed(key(keys::kIdWhitelist));
  rows.push_back(new DialogCheckRow(env, QStringLiteral("Use ID whitelisting"), idInUse, idInUse, unlocked, !idFixed,
                                    [shared, dialogs, again] {
                                      if (dialogs == nullptr) return;
                                      bridge::runLogged(changeIdWhiteList(*dialogs, shared->bridge, shared->options,
                                                                          shared->context.clock(), again),
                                                        "ID whitelist");
                                    },
                                    QStringLiteral("id_whitelist_tip")));

  const QString autoKey = key(keys::kAllowAutoDisconnect);
  rows.push_back(new OptionCheckBox(shared, QStringLiteral("auto_disconnect_option_tip"), autoKey,
                                    {.enabled = unlocked, .update = [again](bool) { again(); }}));
  if (env.options.mainGetBoolOptionSync(autoKey)) {
    rows.push_back(numberOptionRow(shared, {.label = QStringLiteral("Timeout in minutes"),
                                            .textKey = key(keys::kAutoDisconnectTimeout),
                                            .switchKey = autoKey,
                                            .hint = QStringLiteral("10"),
                                            .unlocked = unlocked}));
  }
  rows.push_back(new OptionCheckBox(shared, QStringLiteral("keep-awake-during-incoming-sessions-label"),
                                    key(keys::kKeepAwakeDuringIncomingSessions), {.enabled = unlocked}));
  if (installed_) {
    rows.push_back(new OptionCheckBox(shared, QStringLiteral("allow-only-conn-window-open-tip"),
                                      key(keys::kAllowOnlyConnWindowOpen), {.enabled = unlocked}));
    if (!env.options.isUnlockPinDisabled()) {
      const QString pin = valueOrLog(env.bridge.mainGetUnlockPin(), QString());
      rows.push_back(new DialogCheckRow(env, QStringLiteral("Unlock with PIN"), !pin.isEmpty(), false, unlocked,
                                        !whitelistFixed, [shared, dialogs, pin, again] {
                                          if (dialogs != nullptr) changeUnlockPinDialog(*dialogs, shared->bridge, pin, again);
                                        }));
    }
  }
  return rows;
}

}  // namespace marovane::ui
