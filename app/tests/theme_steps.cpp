#include "theme_steps.h"

#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "main/ui_window.h"
#include "orlena_theme/my_theme.h"
#include "orlena_theme/theme_data.h"

namespace theme_steps {

// A name the theme reads back as itself, as it stores the choice.
bool isThemeName(const QString& mode) { return marovane::ui::themeModeName(marovane::ui::themeModeFromName(mode)) == mode; }

void changeTheme(QObject* app, marovane::ui::WindowContext* main, const QString& mode) {
  const marovane::ui::ThemeMode theme = marovane::ui::themeModeFromName(mode);
  if (main != nullptr) {
    marovane::bridge::runLogged(main->theme().changeDarkMode(theme), "change theme");
    return;
  }
  if (app == nullptr) return;
  for (marovane::ui::UiWindow* window : app->findChildren<marovane::ui::UiWindow*>()) {
    marovane::bridge::runLogged(window->context().theme().changeDarkMode(theme), "change theme");
  }
}

}  // namespace theme_steps
