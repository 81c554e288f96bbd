#include "common/window_env/window_env.h"

#include <QJsonObject>
#include <QWidget>

#include "common/window_context/window_context.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

const QStringList& windowLocales() {
  static const QStringList locales = {
      QStringLiteral("en_US"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW"), QStringLiteral("zh_SG"),
      QStringLiteral("fr"),    QStringLiteral("de"),    QStringLiteral("it"),    QStringLiteral("ja"),
      QStringLiteral("cs"),    QStringLiteral("pl"),    QStringLiteral("ko"),    QStringLiteral("hu"),
      QStringLiteral("pt"),    QStringLiteral("ru"),    QStringLiteral("sk"),    QStringLiteral("id"),
      QStringLiteral("da"),    QStringLiteral("eo"),    QStringLiteral("tr"),    QStringLiteral("kz"),
      QStringLiteral("es"),    QStringLiteral("nl"),    QStringLiteral("nb"),    QStringLiteral("et"),
      QStringLiteral("eu"),    QStringLiteral("bg"),    QStringLiteral("be"),    QStringLiteral("vn"),
      QStringLiteral("uk"),    QStringLiteral("fa"),    QStringLiteral("ca"),    QStringLiteral("el"),
      QStringLiteral("sv"),    QStringLiteral("sq"),    QStringLiteral("sr"),    QStringLiteral("th"),
      QStringLiteral("sl"),    QStringLiteral("ro"),    QStringLiteral("lt"),    QStringLiteral("lv"),
      QStringLiteral("ar"),    QStringLiteral("he"),    QStringLiteral("hr")};
  return locales;
}

WindowOptions getHiddenTitleBarWindowOptions(std::optional<QSize> size, bool center, bool isMainWindow,
                                             std::optional<bool> alwaysOnTop) {
  WindowOptions options;
  options.size = size;
  options.center = center;
  options.isMainWindow = isMainWindow;
  options.alwaysOnTop = alwaysOnTop;
  options.transparentBackground = !isMainWindow;
  return options;
}

void applyWindowOptions(QWidget* window, const WindowOptions& options) {
  if (options.size) window->resize(*options.size);
  if (options.alwaysOnTop) window->setWindowFlag(Qt::WindowStaysOnTopHint, *options.alwaysOnTop);
  // The system title bar is kept on this platform: its buttons serve the window, and the
  // content draws its own tab strip below it.
  window->setAutoFillBackground(true);
}

QCoro::Task<void> initEnv(WindowContext& context, QString appType, std::function<void()> reloadAllWindows) {
  auto log = vqx::log::get("App::window_env");
  co_await context.platformFFI().init(appType);
  log->info("_globalFFI init");
  log->info("_globalFFI init end");
  if (context.currentDesktopType() != DesktopType::main) {
    MyTheme* theme = &context.theme();
    context.platformFFI().registerEventHandler(
        QStringLiteral("theme"), QStringLiteral("theme"), [theme](GlobalEvent event) -> QCoro::Task<void> {
          if (!event.contains(QStringLiteral("dark"))) co_return;
          co_await theme->changeDarkMode(themeModeFromName(event.value(QStringLiteral("dark")).toString()));
        });
    context.platformFFI().registerEventHandler(
        QStringLiteral("language"), QStringLiteral("language"), [reloadAllWindows](GlobalEvent) -> QCoro::Task<void> {
          if (reloadAllWindows) reloadAllWindows();
          co_return;
        });
  }
  // Not awaited: the window goes on building while the host applies the appearance.
  context.theme().updateSystemWindowTheme();
}

}  // namespace marovane::ui
