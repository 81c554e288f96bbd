#pragma once

#include "orlena_theme/theme_data.h"

namespace marovane::ui {

// The build maker's restyling of the app's two looks: its fonts, palette, flat fully rounded
// buttons and brand copies of the app's colours and the tab bar's colours.
class OrlenaTheme {
 public:
  static ThemeData apply(const ThemeData& theme);
  static TabbarTheme tabbar(bool dark);
  static ColorThemeExtension color(bool dark);
};

}  // namespace marovane::ui
