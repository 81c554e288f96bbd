#include "orlena_theme/my_theme.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include "common/options/option_helpers.h"
#include "common/window_context/window_context.h"
#include "consts/option_keys.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "orlena_theme/orlena_theme.h"
#include "orlena_theme/theme_style.h"
#include "utils/platform_channel/mv_platform_channel.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::valueOrLog;

namespace {
const QString kThemeOption = optionKey(keys::kTheme);

// The platform's appearance as its palette shows it: a dark window background means dark.
bool systemIsDark() {
  if (QGuiApplication::instance() == nullptr) return false;
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}
}  // namespace

MyTheme::MyTheme(WindowContext& context, QObject* parent)
    : QObject(parent), platformIsDark(systemIsDark), context_(context) {}

const ThemeData& MyTheme::lightTheme() {
  static const ThemeData theme = OrlenaTheme::apply(ThemeData::light());
  return theme;
}

const ThemeData& MyTheme::darkTheme() {
  static const ThemeData theme = OrlenaTheme::apply(ThemeData::dark());
  return theme;
}

ThemeMode MyTheme::getThemeModePreference() {
  // An unreadable preference follows the system.
  return themeModeFromName(valueOrLog(context_.platformFFI().ffiBind().mainGetLocalOption(kThemeOption), QString()));
}

ThemeMode MyTheme::currentThemeMode() {
  const ThemeMode preference = getThemeModePreference();
  if (preference != ThemeMode::system) return preference;
  return platformIsDark() ? ThemeMode::dark : ThemeMode::light;
}

void MyTheme::apply(ThemeMode mode) {
  const ThemeMode resolved =
      mode == ThemeMode::system ? (platformIsDark() ? ThemeMode::dark : ThemeMode::light) : mode;
  if (resolved == applied_) return;
  applied_ = resolved;
  Q_EMIT themeChanged();
}

QCoro::Task<void> MyTheme::changeDarkMode(ThemeMode mode) {
  apply(mode);
  if (context_.currentDesktopType() != DesktopType::main) co_return;
  auto& bridge = context_.platformFFI().ffiBind();
  const QString stored = mode == ThemeMode::system ? OptionHelpers(bridge).defaultOptionTheme() : themeModeName(mode);
  // A preference the core did not store goes no further.
  QCoro::Task<bool> storing = awaitOrLog(bridge.mainSetLocalOption(kThemeOption, stored), "main_set_local_option");
  if (!co_await std::move(storing)) co_return;
  co_await bridge.mainChangeTheme(themeModeName(mode));
  co_await updateSystemWindowTheme();
}

QCoro::Task<void> MyTheme::updateSystemWindowTheme() {
  const ThemeMode preference = getThemeModePreference();
  // Following the system, the native window follows by itself.
  if (preference == ThemeMode::system) co_return;
  const SystemWindowTheme native = preference == ThemeMode::light ? SystemWindowTheme::light : SystemWindowTheme::dark;
  try {
    co_await context_.platformChannel().changeSystemWindowTheme(native);
  } catch (const std::exception& error) {
    // A window without a host (tests, a host still starting) keeps its appearance.
    vqx::log::get("App::orlena_theme")->warn("setWindowTheme failed: {}", error.what());
  }
}

void MyTheme::paint(QWidget* window) const {
  const ThemeData& theme = current();
  // Only the palette: style rules on a whole window would take over from its palette. Dialogs
  // and fields apply `styleSheet` themselves.
  window->setPalette(theme.palette);
}

void MyTheme::follow(QWidget* window) {
  ThemeStyle::install();
  paint(window);
  QPointer<QWidget> guard(window);
  connect(this, &MyTheme::themeChanged, window, [this, guard] {
    if (guard) paint(guard);
  });
}

QString withThemeColours(const QString& styleSheet, const QPalette& palette) {
  static const std::pair<const char*, QPalette::ColorRole> kRoles[] = {
      {"window", QPalette::Window},         {"window-text", QPalette::WindowText},
      {"base", QPalette::Base},             {"alternate-base", QPalette::AlternateBase},
      {"text", QPalette::Text},             {"button", QPalette::Button},
      {"button-text", QPalette::ButtonText}, {"highlight", QPalette::Highlight},
      {"highlighted-text", QPalette::HighlightedText}, {"mid", QPalette::Mid},
      {"link", QPalette::Link}};
  QString themed = styleSheet;
  for (const auto& [name, role] : kRoles) {
    themed.replace(QStringLiteral("palette(%1)").arg(QLatin1String(name)), palette.color(role).name(QColor::HexArgb));
  }
  return themed;
}

}  // namespace marovane::ui
