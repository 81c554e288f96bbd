#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include "orlena_theme/theme_colors.h"

namespace marovane::ui {

// Light, dark or following the system; the short name is the member name.
enum class ThemeMode { light, dark, system };
QString themeModeName(ThemeMode mode);
// "light" → light, "dark" → dark, anything else → system.
ThemeMode themeModeFromName(const QString& name);

// One look of the app: the palette and fonts that widgets use, with the app's own colours and
// the tab bar's colours.
struct ThemeData {
  bool isDark = false;
  QPalette palette;
  QColor accent;
  QColor strongText;
  QString bodyFontFamily;
  QString titleFontFamily;
  ColorThemeExtension color;
  TabbarTheme tabbar;
  // Style rules for the shapes: dialog corners, buttons, fields and menus.
  QString styleSheet;

  static ThemeData light();
  static ThemeData dark();
};

}  // namespace marovane::ui
