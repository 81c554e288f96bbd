#include "common/window_env/window_env.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QJsonObject>
#include <QWidget>

#include "common/window_context/window_context.h"
#include "common/window_env/hidden_title_bar.h"
#include "common/window_env/window_geometry.h"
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

QString resolveWindowLocale(const QString& platformLocaleName) {
  const QString name = QString(platformLocaleName).replace(QLatin1Char('-'), QLatin1Char('_'));
  const QString language = name.section(QLatin1Char('_'), 0, 0);
  const QString country = name.section(QLatin1Char('_'), 1, 1);
  const QStringList& locales = windowLocales();
  if (!country.isEmpty()) {
    const QString exact = language + QLatin1Char('_') + country;
    if (locales.contains(exact)) return exact;
  }
  for (const QString& locale : locales) {
    if (locale.section(QLatin1Char('_'), 0, 0) == language) return locale;
  }
  return locales.first();
}

void installToolkitTranslations(const QString& locale) {
  static bool installed = false;
  if (installed || QCoreApplication::instance() == nullptr) return;
  installed = true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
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
  Qt::WindowFlags flags = window->windowFlags();
  if (options.alwaysOnTop) flags.setFlag(Qt::WindowStaysOnTopHint, *options.alwaysOnTop);
  // The content draws its own bar where the title bar was: the tab strip, which also drags the
  // window and takes the double tap.
  flags &= ~Qt::FramelessWindowHint;
  if (options.titleBarHidden) flags |= hiddenTitleBarFlags();
  if (flags != window->windowFlags()) {
    // New flags hide a shown window; it comes back as it was.
    const bool shown = window->isVisible();
    window->setWindowFlags(flags);
    if (shown) window->show();
  }
  // A transparent window leaves its background to the content, which paints the theme's.
  window->setAttribute(Qt::WA_TranslucentBackground, options.transparentBackground);
  window->setAutoFillBackground(!options.transparentBackground);
  if (options.center) window_geometry::place(*window, window_geometry::Anchor::center);
}

QCoro::Task<void> initEnv(WindowContext& context, QString appType, std::function<void()> reloadAllWindows,
                          std::function<void(WindowContext&)> initGlobalFFI) {
  auto log = vqx::log::get("App::window_env");
  QCoro::Task<void> started = context.platformFFI().init(appType);
  co_await context.startUp().wait(std::move(started));
  log->info("_globalFFI init");
  if (initGlobalFFI) initGlobalFFI(context);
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
