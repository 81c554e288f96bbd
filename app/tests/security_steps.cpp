#include "security_steps.h"

#include <QPointer>
#include <QTimer>
#include <memory>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/change_id_dialog.h"
#include "common/widgets/dialog/trusted_device_dialogs.h"
#include "common/widgets/dialog/two_factor_dialogs.h"
#include "common/widgets/dialog/whitelist_dialogs.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/window_context/window_context.h"
#include "control_walk.h"
#include "desktop/pages/desktop_setting_page/proxy_dialog.h"
#include "desktop/pages/desktop_setting_page/server_settings_dialog.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "generated_bridge/bridge_result.h"

namespace security_steps {

namespace {

constexpr int kDrawnMs = 700;

void saveWhenDrawn(const QString& dir) {
  QTimer::singleShot(kDrawnMs, [dir] {
    for (QWidget* window : shownWindows()) {
      for (auto* dialog : window->findChildren<marovane::ui::CustomAlertDialog*>()) {
        if (dialog->isVisible()) {
          window->grab().save(dir + QStringLiteral("/dialog.png"));
          return;
        }
      }
    }
  });
}

}  // namespace

int openDialog(marovane::ui::WindowContext& main, const QString& name, const QString& dir, const Print& print) {
  using namespace marovane::ui;
  namespace bridge = marovane::bridge;
  // Kept alive by the dialogs that hold it, as a settings tab keeps its own.
  auto env = std::make_shared<SettingsEnv>(main);
  OverlayDialogManager* dialogs = env->dialogs();
  if (dialogs == nullptr) {
    print(QStringLiteral("error: no dialogs in the main window"));
    return -1;
  }
  bridge::MarovaneImpl& core = env->bridge;
  UiClock clock = main.clock();
  if (name == QLatin1String("change-id")) {
    changeIdDialog(*dialogs, core, clock);
  } else if (name == QLatin1String("ip-whitelist")) {
    bridge::runLogged(changeWhiteList(*dialogs, core, env->options, clock, [env] {}), "IP whitelist");
  } else if (name == QLatin1String("id-whitelist")) {
    bridge::runLogged(changeIdWhiteList(*dialogs, core, env->options, clock, [env] {}), "ID whitelist");
  } else if (name == QLatin1String("2fa")) {
    bridge::runLogged(change2fa(*dialogs, core, clock, {}), "two-factor set-up");
  } else if (name == QLatin1String("bot")) {
    bridge::runLogged(changeBot(*dialogs, core, clock, {}), "bot set-up");
  } else if (name == QLatin1String("trusted-devices")) {
    bridge::runLogged(manageTrustedDeviceDialog({*dialogs, core, clock}), "trusted devices");
  } else if (name == QLatin1String("server-settings")) {
    bridge::runLogged(showServerSettings(env, *dialogs), "server settings");
  } else if (name == QLatin1String("proxy")) {
    bridge::runLogged(changeSocks5Proxy(env, *dialogs), "proxy");
  } else {
    return -1;
  }
  saveWhenDrawn(dir);
  return kDrawnMs + 100;
}

}  // namespace security_steps
