// The rows of the General tab's card "Other": switches of outgoing sessions and connection
// methods, updates, the end-of-session note and the monitor-switch buttons.

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "common/refresh_wrapper/window_reload.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "consts/ui_option_keys.h"
#include "desktop/pages/desktop_setting_page/general_tab.h"
#include "desktop/pages/desktop_setting_page/relay_fallback_field.h"
#include "desktop/pages/desktop_setting_page/setting_blocks.h"
#include "common/widgets/login/login_dialog.h"
#include "models/global_models/global_models.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui {

using bridge::valueOrLog;

namespace {

constexpr int kSubRowIndent = 30;
constexpr int kScrollMs = 250;

QString key(std::string_view name) { return QString(optionKey(name)); }

void reloadEveryWindow(SettingsEnv& env) { bridge::runLogged(reloadAllWindows(env.context), "reloadAllWindows"); }

// A local switch of the table; its tooltip, when it has one, on the whole row.
QWidget* localSwitch(const std::shared_ptr<SettingsEnv>& env, const QString& label, std::string_view name,
                     OptionCheckBoxOptions options = {}, const QString& tip = {}) {
  options.isServer = false;
  auto* row = new OptionCheckBox(env, label, key(name), std::move(options));
  if (!tip.isEmpty()) row->setToolTip(env->tr(tip));
  return row;
}

}  // namespace

std::vector<QWidget*> GeneralSettingsTab::otherRows() {
  const std::shared_ptr<SettingsEnv>& shared = sharedEnv();
  SettingsEnv& settings = env();
  QPointer<GeneralSettingsTab> self(this);
  auto rebuildTab = [self](bool) {
    if (self) self->rebuild();
  };
  std::vector<QWidget*> rows;
  if (!incomingOnly_) {
    rows.push_back(localSwitch(shared, QStringLiteral("Confirm before closing multiple tabs"),
                               keys::kEnableConfirmClosingTabs));
    rows.push_back(localSwitch(shared, QStringLiteral("allow-remote-toolbar-docking-any-edge"),
                               ui_keys::kAllowMultiEdgeToolbarDock,
                               {.update = [shared](bool) { reloadEveryWindow(*shared); }}));
  }
  if (!outgoingOnly_) {
    rows.push_back(new OptionCheckBox(shared, QStringLiteral("Adaptive bitrate"), key(keys::kEnableAbr)));
    rows.push_back(wallpaperRow());
  }
  if (!incomingOnly_) {
    rows.push_back(localSwitch(shared, QStringLiteral("Open connection in new tab"),
                               keys::kEnableOpenNewConnectionsInTabs));
    rows.push_back(localSwitch(shared, QStringLiteral("Reuse one connection for port forwarding"),
                               keys::kEnablePortForwardMux, {}, QStringLiteral("port-forward-mux-tip")));
    bridge::MarovaneImpl* core = &settings.bridge;
    const QString textureKey = key(keys::kUseTextureRender);
    rows.push_back(localSwitch(
        shared, QStringLiteral("Use texture rendering"), keys::kUseTextureRender,
        {.optGetter = [core] { return valueOrLog(core->mainGetUseTextureRender(), false); },
         .optSetter = [core](QString name, bool on) {
           return core->mainSetLocalOption(name, on ? QStringLiteral("Y") : QStringLiteral("N"));
         }},
        QStringLiteral("texture_render_tip")));
  }
  if (!customClient_) {
    rows.push_back(localSwitch(shared, QStringLiteral("Check for software update on startup"),
                               keys::kEnableCheckUpdate));
    if (valueOrLog(settings.bridge.mainIsInstalled(), false) &&
        valueOrLog(settings.bridge.mainIsInstalledDaemon(false), false)) {
      rows.push_back(new OptionCheckBox(shared, QStringLiteral("Auto update"), key(keys::kAllowAutoUpdate)));
    }
  }
  if (!incomingOnly_) {
    rows.push_back(localSwitch(shared, QStringLiteral("Enable TCP hole punching"), keys::kEnableTcpPunch));
    rows.push_back(localSwitch(shared, QStringLiteral("Enable UDP hole punching"), keys::kEnableUdpPunch));
    rows.push_back(localSwitch(shared, QStringLiteral("Enable IPv6 P2P connection"), keys::kEnableIpv6Punch));
    rows.push_back(localSwitch(shared, QStringLiteral("Enable WebRTC P2P connection"), keys::kEnableWebrtc,
                               {.update = rebuildTab}));
    if (settings.options.mainGetLocalBoolOptionSync(key(keys::kEnableWebrtc))) rows.push_back(relayFallbackRow(shared));
    rows.push_back(localSwitch(shared, QStringLiteral("Sync clipboard between sessions"),
                               keys::kAllowSyncClipboardBetweenSessions, {},
                               QStringLiteral("sync-clipboard-between-sessions-tip")));
    rows.push_back(localSwitch(shared, QStringLiteral("keep-awake-during-outgoing-sessions-label"),
                               keys::kKeepAwakeDuringOutgoingSessions));
  }
  if (!valueOrLog(settings.bridge.isDisableAccount(), false)) rows.push_back(noteRow());
  for (QWidget* row : monitorRows()) rows.push_back(row);
  return rows;
}

QWidget* GeneralSettingsTab::wallpaperRow() {
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  QPointer<GeneralSettingsTab> self(this);
  CountDownState* test = wallpaperTest_.get();
  return futureBuilder<bool>(
      env().bridge.mainSupportRemoveWallpaper(),
      [shared, self, test](bool supported) -> QWidget* {
        if (!supported || !self) return nullptr;
        const QString wallpaperKey = key(keys::kAllowRemoveWallpaper);
        QWidget* testButton = nullptr;
        if (shared->options.mainGetBoolOptionSync(wallpaperKey)) {
          bridge::MarovaneImpl* core = &shared->bridge;
          testButton = countDownButton(
              *shared, QStringLiteral("Test"), 5,
              [core] { bridge::runLogged(core->mainTestWallpaper(5), "main_test_wallpaper"); }, *test);
        }
        return new OptionCheckBox(shared, QStringLiteral("Remove wallpaper during incoming sessions"), wallpaperKey,
                                  {.update = [self](bool) {
                                     if (self) self->rebuild();
                                   },
                                   .trailing = testButton});
      },
      "main_support_remove_wallpaper");
}

QWidget* GeneralSettingsTab::noteRow() {
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  const QString noteKey = key(keys::kAllowAskForNote);
  // Asking for a note needs an account: turning it on while logged out asks for a login first,
  // and stores nothing unless that succeeds.
  auto setter = [shared](QString name, bool on) -> QCoro::Task<void> {
    if (on && !globalModels(shared->context).user.isLogin()) {
      QCoro::Task<std::optional<bool>> asking = loginDialog(shared->context);
      const std::optional<bool> loggedIn = co_await std::move(asking);
      if (loggedIn != true) co_return;
    }
    QCoro::Task<void> storing = shared->options.mainSetLocalBoolOption(name, on);
    co_await std::move(storing);
  };
  return new OptionCheckBox(shared, QStringLiteral("note-at-conn-end-tip"), noteKey,
                            {.isServer = false, .optSetter = setter});
}

std::vector<QWidget*> GeneralSettingsTab::monitorRows() {
  std::shared_ptr<SettingsEnv> shared = sharedEnv();
  QPointer<GeneralSettingsTab> self(this);
  const QString mainKey = key(ui_keys::kAllowMonitorSwitchMainToolbar);
  const QString minKey = key(ui_keys::kAllowMonitorSwitchMinToolbar);
  std::vector<QWidget*> rows;
  auto mainChanged = [shared, self, minKey](bool on) {
    auto run = [](std::shared_ptr<SettingsEnv> env, QPointer<GeneralSettingsTab> tab, QString minimized,
                  bool nowOn) -> QCoro::Task<void> {
      if (!nowOn) {
        QCoro::Task<void> clearing = env->options.mainSetLocalBoolOption(minimized, false);
        co_await std::move(clearing);
      }
      if (tab) tab->rebuild();
      reloadEveryWindow(*env);
      if (nowOn && tab) {
        // Once the rebuilt tab is laid out.
        QTimer::singleShot(0, tab, [tab] {
          if (tab) tab->scrollToMinimizedToolbarRow();
        });
      }
    };
    bridge::runLogged(run(shared, self, minKey, on), "monitor switch option");
  };
  rows.push_back(new OptionCheckBox(shared, QStringLiteral("Show monitor switch button on the main toolbar"), mainKey,
                                    {.update = mainChanged, .isServer = false}));
  if (env().options.mainGetLocalBoolOptionSync(mainKey)) {
    auto* row = new QWidget;
    auto* indent = new QVBoxLayout(row);
    indent->setContentsMargins(kSubRowIndent, 0, 0, 0);
    indent->addWidget(new OptionCheckBox(shared, QStringLiteral("Show on the minimized toolbar"), minKey,
                                         {.update = [shared](bool) { reloadEveryWindow(*shared); }, .isServer = false}));
    minToolbarRow_ = row;
    rows.push_back(row);
  }
  return rows;
}

void GeneralSettingsTab::scrollToMinimizedToolbarRow() {
  if (!minToolbarRow_ || widget() == nullptr) return;
  const QPoint at = minToolbarRow_->mapTo(widget(), QPoint(0, minToolbarRow_->height() / 2));
  QScrollBar* bar = verticalScrollBar();
  const int target = std::clamp(at.y() - viewport()->height() / 2, bar->minimum(), bar->maximum());
  auto* move = new QPropertyAnimation(bar, "value", this);
  move->setDuration(kScrollMs);
  move->setEasingCurve(QEasingCurve::InOutCubic);
  move->setEndValue(target);
  move->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace marovane::ui
