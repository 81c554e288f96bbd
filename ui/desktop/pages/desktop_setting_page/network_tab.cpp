#include "desktop/pages/desktop_setting_page/network_tab.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "base/clock_timer.h"
#include "common/view_elements/painted_panel.h"
#include "common/view_elements/remote_block.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "desktop/pages/desktop_setting_page/proxy_dialog.h"
#include "desktop/pages/desktop_setting_page/server_settings_dialog.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "desktop/pages/desktop_setting_page/settings_icons.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "orlena_theme/contrast.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

QString key(std::string_view name) { return QString(optionKey(name)); }

bool builtinOn(SettingsEnv& env, std::string_view name) {
  return valueOrLog(env.bridge.mainGetBuildinOption(key(name)), QString()) == QLatin1String("Y");
}

// A line in the card's own outline colour, painted as the outline is, so that each theme shows
// it as it shows the card's border.
QWidget* divider() {
  auto* line = new PaintedPanel({.fill = QPalette::Mid, .outline = std::nullopt, .radius = 0});
  line->setObjectName(QStringLiteral("networkDivider"));
  line->setFixedHeight(1);
  return line;
}

constexpr int kRowIconSize = 20;
// Qt's buttons leave this much between their icon and their text.
constexpr int kIconTextGap = 4;

// A stack of three servers: the "ID/Relay Server" row's picture.
QIcon serverIcon(const QColor& colour) {
  return QIcon(settings_icons::drawn(kRowIconSize, [&colour](QPainter& painter) {
    painter.setPen(QPen(colour, 1.6));
    for (int i = 0; i < 3; ++i) {
      painter.drawRoundedRect(QRectF(3, 2.5 + i * 5.5, 14, 4.2), 1.2, 1.2);
      painter.drawPoint(QPointF(5.5, 4.6 + i * 5.5));
    }
  }));
}

// The room of a row's picture for a row that has none, so that the titles of the rows line up.
QIcon noIcon() {
  QPixmap blank(kRowIconSize, kRowIconSize);
  blank.fill(Qt::transparent);
  return QIcon(blank);
}

// A row that opens something when pressed: its title, and the tab's lock.
QPushButton* tapRow(SettingsEnv& env, const QString& title, const QIcon& icon, bool enabled, std::function<void()> open) {
  auto* row = new QPushButton(env.tr(title));
  row->setObjectName(QStringLiteral("networkTapRow"));
  row->setAccessibleName(env.tr(title));
  row->setFlat(true);
  row->setCursor(Qt::PointingHandCursor);
  row->setIcon(icon.isNull() ? noIcon() : icon);
  row->setIconSize(QSize(kRowIconSize, kRowIconSize));
  env.takeTheme(row);
  row->setStyleSheet(QStringLiteral("QPushButton{text-align:left;padding:10px 15px;font-size:15px;border:none;}"
                                    "QPushButton:hover{background:rgba(0,0,0,0.04);}"));
  row->setEnabled(enabled);
  if (open) QObject::connect(row, &QPushButton::clicked, row, std::move(open));
  return row;
}

// An on/off switch: a track and a knob that sits right while on, in the palette's colours: the
// accent track while on, else a grey track that still reads on the card.
class SwitchToggle : public QCheckBox {
 public:
  QSize sizeHint() const override { return {38, 22}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool hitButton(const QPoint& position) const override { return rect().contains(position); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const QPalette& colours = palette();
    const QColor base = colours.color(QPalette::Base);
    QColor track = on ? colours.color(QPalette::Highlight)
                      : quietestReadable(colours.color(QPalette::WindowText), base, {base, colours.color(QPalette::Window)});
    QColor knobColour = on ? colours.color(QPalette::HighlightedText) : base;
    if (!isEnabled()) {
      track.setAlphaF(0.45f);
      knobColour.setAlphaF(0.6f);
    }
    const QRectF area = QRectF(rect()).adjusted(1, 2, -1, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    const qreal knob = area.height() - 4;
    const qreal x = on ? area.right() - knob - 2 : area.left() + 2;
    painter.setBrush(knobColour);
    painter.drawEllipse(QRectF(x, area.top() + 2, knob, knob));
  }
};

// The help mark after a row's title: its tip, made of translated texts, opens after the pointer
// rested a second on the mark.
class HoverTip : public QLabel {
 public:
  HoverTip(SettingsEnv& env, QString tip) : tip_(std::move(tip)), hover_(env.context.clock()) {
    setObjectName(QStringLiteral("networkHelp"));
    showHelpMark(this);
    setContentsMargins(6, 0, 6, 0);
    setAccessibleDescription(tip_);
    setAttribute(Qt::WA_Hover);
  }

 protected:
  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::ToolTip:
        return true;  // the toolkit's own delay is not ours
      case QEvent::Enter:
        hover_.start(std::chrono::seconds(1), [this] { QToolTip::showText(mapToGlobal(QPoint(width() / 2, 0)), tip_, this); });
        break;
      case QEvent::Leave:
        hover_.cancel();
        QToolTip::hideText();
        break;
      default:
        break;
    }
    return QLabel::event(event);
  }

 private:
  QString tip_;
  ClockTimer hover_;
};

}  // namespace

NetworkSettingsTab::NetworkSettingsTab(std::shared_ptr<SettingsEnv> env, QWidget* parent)
    : SettingsTab(std::move(env), QStringLiteral("_Network"), parent) {
  locked_ = valueOrLog(this->env().bridge.mainIsInstalled(), false);
  rebuild();
}

void NetworkSettingsTab::build(QVBoxLayout* column) {
  QPointer<NetworkSettingsTab> self(this);
  column->addWidget(lockRow(sharedEnv(), locked_, QStringLiteral("Unlock Network Settings"), [self] {
    if (!self) return;
    self->locked_ = false;
    self->rebuild();
  }));
  if (QWidget* card = networkCard()) column->addWidget(preventMouseKeyBuilder(locked_, card));
}

QWidget* NetworkSettingsTab::switchRow(const QString& title, const QString& option, const QString& tip) {
  SettingsEnv& env = this->env();
  const bool on = option == key(keys::kDisableUdp)
                      ? valueOrLog(env.bridge.mainGetOptionSync(option), QString()) == QLatin1String("Y")
                      : env.options.mainGetBoolOptionSync(option);
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("networkSwitchRow"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(15, 6, 15, 6);
  line->setSpacing(0);
  // The title stands in the tap rows' title column, after the room of their pictures.
  line->addSpacing(kRowIconSize + kIconTextGap);
  auto* text = new QLabel(env.tr(title));
  QFont font = text->font();
  font.setPixelSize(15);
  text->setFont(font);
  line->addWidget(text);
  if (!tip.isEmpty()) {
    line->addSpacing(6);
    line->addWidget(new HoverTip(env, tip));
  }
  line->addStretch(1);
  auto* toggle = new SwitchToggle;
  toggle->setObjectName(QStringLiteral("networkSwitch"));
  toggle->setAccessibleName(env.tr(title));
  toggle->setChecked(on);
  toggle->setEnabled(!locked_ && !env.options.isOptionFixed(option));
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  QPointer<NetworkSettingsTab> self(this);
  connect(toggle, &QCheckBox::clicked, this, [shared, self, option](bool checked) {
    auto run = [](std::shared_ptr<SettingsEnv> env, QPointer<NetworkSettingsTab> tab, QString key, bool on) -> QCoro::Task<void> {
      QCoro::Task<bool> storing = key == QString(optionKey(keys::kDisableUdp))
                                      ? bridge::awaitOrLog(env->bridge.mainSetOption(key, on ? QStringLiteral("Y") : QStringLiteral("N")),
                                                           "main_set_option")
                                      : bridge::awaitOrLog(env->options.mainSetBoolOption(key, on), "main_set_option");
      co_await std::move(storing);
      if (tab) tab->rebuild();
    };
    bridge::runLogged(run(shared, self, option, checked), "network switch");
  });
  line->addWidget(toggle);
  return row;
}

QWidget* NetworkSettingsTab::networkCard() {
  SettingsEnv& env = this->env();
  const bool hideServer = builtinOn(env, keys::kHideServerSettings);
  const bool hideProxy = builtinOn(env, keys::kHideProxySettings);
  const bool hideWebsocket = builtinOn(env, keys::kHideWebsocketSettings);
  if (hideServer && hideProxy && hideWebsocket) return nullptr;
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  QPointer<NetworkSettingsTab> self(this);
  const bool unlocked = !locked_;
  std::vector<QWidget*> rows;
  auto add = [&rows](QWidget* row) {
    if (!rows.empty()) rows.push_back(divider());
    rows.push_back(row);
  };
  const QColor iconColour = env.context.theme().current().palette.color(QPalette::WindowText);
  if (!hideServer) {
    add(tapRow(env, QStringLiteral("ID/Relay Server"), serverIcon(iconColour), unlocked, [shared, self] {
      OverlayDialogManager* dialogs = shared->dialogs();
      if (dialogs == nullptr) return;
      bridge::runLogged(showServerSettings(shared, *dialogs,
                                           [self] {
                                             if (self) self->rebuild();
                                           }),
                        "server settings");
    }));
  }
  if (!hideProxy) {
    add(tapRow(env, QStringLiteral("Socks5/Http(s) Proxy"), QIcon(), unlocked, [shared] {
      if (OverlayDialogManager* dialogs = shared->dialogs()) bridge::runLogged(changeSocks5Proxy(shared, *dialogs), "proxy");
    }));
  }
  if (!hideWebsocket) {
    add(switchRow(QStringLiteral("Use WebSocket"), key(keys::kAllowWebsocket),
                  env.tr(QStringLiteral("websocket_tip")) + QStringLiteral("\n\n") +
                      env.tr(QStringLiteral("server-oss-not-support-tip"))));
  }
  rows.push_back(ownServerRows(!rows.empty()));
  // The dividers run from border to border; each row keeps the card's inset on both sides.
  return settingsCard(env, QStringLiteral("Network"), rows, {.edgeToEdge = true});
}

QWidget* NetworkSettingsTab::ownServerRows(bool dividerFirst) {
  QPointer<NetworkSettingsTab> self(this);
  const bool outgoingOnly = valueOrLog(env().bridge.isOutgoingOnly(), false);
  QCoro::Task<bool> asking = bridge::awaitOrLog(env().bridge.mainIsUsingPublicServer(), true, "main_is_using_public_server");
  return futureBuilder<bool>(
      std::move(asking),
      [self, dividerFirst, outgoingOnly](bool publicServer) -> QWidget* {
        if (!self || publicServer) return nullptr;
        auto* rows = new QWidget;
        auto* column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        if (dividerFirst) column->addWidget(divider());
        column->addWidget(self->switchRow(QStringLiteral("Allow insecure TLS fallback"), key(keys::kAllowInsecureTlsFallback),
                                          self->env().tr(QStringLiteral("allow-insecure-tls-fallback-tip"))));
        if (!outgoingOnly) {
          column->addWidget(divider());
          column->addWidget(self->switchRow(QStringLiteral("Disable UDP"), key(keys::kDisableUdp),
                                            self->env().tr(QStringLiteral("disable-udp-tip")) + QStringLiteral("\n\n") +
                                                self->env().tr(QStringLiteral("server-oss-not-support-tip"))));
        }
        return rows;
      },
      "main_is_using_public_server");
}

}  // namespace marovane::ui
