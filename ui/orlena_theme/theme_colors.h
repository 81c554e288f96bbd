#pragma once

#include <QColor>
#include <array>
#include <optional>

namespace marovane::ui {

// The tab bar's ten colours, read by the tab bar of every window.
struct TabbarTheme {
  QColor selectedTabIconColor;
  QColor unselectedTabIconColor;
  QColor selectedTextColor;
  QColor unselectedTextColor;
  QColor selectedIconColor;
  QColor unselectedIconColor;
  QColor dividerColor;
  QColor hoverColor;
  QColor closeHoverColor;
  QColor selectedTabBackgroundColor;

  static TabbarTheme light();
  static TabbarTheme dark();

  struct Changes {
    std::optional<QColor> selectedTabIconColor, unselectedTabIconColor, selectedTextColor, unselectedTextColor,
        selectedIconColor, unselectedIconColor, dividerColor, hoverColor, closeHoverColor, selectedTabBackgroundColor;
  };
  TabbarTheme copyWith(const Changes& changes) const;
  // Each colour moves linearly from this theme's towards the other's; t in [0, 1].
  TabbarTheme lerp(const TabbarTheme* other, double t) const;
  bool operator==(const TabbarTheme&) const = default;
};

// The app's own colours that pages read instead of the toolkit's palette.
struct ColorThemeExtension {
  QColor border;             // frame of the session windows
  QColor highlight;
  QColor dragIndicator;
  QColor shadow;
  QColor errorBannerBg;
  QColor me;                 // the local user's entries in lists
  QColor toastBg;
  QColor toastText;
  QColor toolbarDivider;     // remote toolbar
  QColor toolbarDragHandle;  // remote toolbar
  QColor toolbarBackground;  // remote toolbar

  static ColorThemeExtension light();
  static ColorThemeExtension dark();

  struct Changes {
    std::optional<QColor> border, highlight, dragIndicator, shadow, errorBannerBg, me;
  };
  ColorThemeExtension copyWith(const Changes& changes) const;
  ColorThemeExtension lerp(const ColorThemeExtension* other, double t) const;
  bool operator==(const ColorThemeExtension&) const = default;
};

// Linear interpolation of each ARGB channel.
QColor lerpColor(const QColor& a, const QColor& b, double t);

}  // namespace marovane::ui
