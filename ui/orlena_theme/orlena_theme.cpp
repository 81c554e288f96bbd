#include "orlena_theme/orlena_theme.h"

namespace marovane::ui {

namespace {

// The brand palette of one brightness.
struct Palette {
  QColor accent, onAccent, secondary, onSecondary, surface, onSurface, error;
  QColor scaffold, card, hint, divider, focus, hover, icon, strongText, mutedText;
};

const QColor kBrandDeep(0x20, 0x46, 0x3B);
const QColor kBrandLime(0xD9, 0xEB, 0x89);

Palette palette(bool dark) {
  if (dark) {
    return {kBrandLime, kBrandDeep, QColor(0x8F, 0xC1, 0xA9), QColor(0x10, 0x20, 0x1B), QColor(0x1F, 0x24, 0x21),
            QColor(0xEE, 0xF1, 0xEA), QColor(0xF2, 0x8B, 0x82), QColor(0x17, 0x1B, 0x19), QColor(0x22, 0x28, 0x25),
            QColor(0x8C, 0x96, 0x90), QColor(0x34, 0x3B, 0x37), kBrandLime, QColor(0x2B, 0x33, 0x2E),
            QColor(0xC9, 0xD2, 0xCC), QColor(0xF4, 0xF6, 0xF1), QColor(0x9A, 0xA5, 0x9F)};
  }
  // The hint reads at about 4:1 on the page: it tints the quiet marks (help marks, boards' marks)
  // as well as the fields' hints.
  return {kBrandDeep, QColor(Qt::white), QColor(0x3E, 0x7A, 0x63), QColor(Qt::white), QColor(0xFF, 0xFF, 0xFF),
          QColor(0x1B, 0x1F, 0x1D), QColor(0xC6, 0x28, 0x28), QColor(0xF7, 0xF6, 0xF1), QColor(0xFF, 0xFF, 0xFF),
          QColor(0x74, 0x7C, 0x77), QColor(0xE4, 0xE6, 0xDF), kBrandDeep, QColor(0xEC, 0xEE, 0xE6),
          QColor(0x45, 0x4D, 0x48), QColor(0x14, 0x1A, 0x17), QColor(0x6B, 0x74, 0x6F)};
}

QString css(const QColor& c) { return c.name(QColor::HexArgb); }

}  // namespace

TabbarTheme OrlenaTheme::tabbar(bool dark) {
  const Palette p = palette(dark);
  TabbarTheme::Changes brand;
  brand.selectedTabIconColor = kBrandDeep;
  brand.selectedTextColor = kBrandDeep;
  // The peer tabs' current tab stands on the page itself, not on a selected tab's lime: it takes
  // the accent of the look, which reads on either page.
  brand.selectedIconColor = p.accent;
  brand.selectedTabBackgroundColor = kBrandLime;
  brand.unselectedTabIconColor = p.icon;
  brand.unselectedTextColor = p.mutedText;
  brand.unselectedIconColor = p.icon;
  brand.dividerColor = p.divider;
  brand.hoverColor = p.hover;
  return (dark ? TabbarTheme::dark() : TabbarTheme::light()).copyWith(brand);
}

ColorThemeExtension OrlenaTheme::color(bool dark) {
  const Palette p = palette(dark);
  ColorThemeExtension::Changes brand;
  brand.border = p.divider;
  brand.highlight = p.hover;
  brand.dragIndicator = p.strongText;
  brand.shadow = dark ? QColor(0, 0, 0, 0x80) : QColor(0x20, 0x46, 0x3B, 0x30);
  brand.errorBannerBg = dark ? QColor(0x4A, 0x1C, 0x1C) : QColor(0xFD, 0xEC, 0xEA);
  brand.me = p.accent;
  return (dark ? ColorThemeExtension::dark() : ColorThemeExtension::light()).copyWith(brand);
}

ThemeData OrlenaTheme::apply(const ThemeData& theme) {
  const Palette p = palette(theme.isDark);
  ThemeData out = theme;
  out.accent = p.accent;
  out.strongText = p.strongText;
  out.bodyFontFamily = QStringLiteral("Figtree");
  out.titleFontFamily = QStringLiteral("Syne");
  QPalette& pal = out.palette;
  pal.setColor(QPalette::Window, p.scaffold);
  pal.setColor(QPalette::Base, p.surface);
  pal.setColor(QPalette::AlternateBase, p.card);
  pal.setColor(QPalette::WindowText, p.strongText);
  pal.setColor(QPalette::Text, p.onSurface);
  pal.setColor(QPalette::ButtonText, p.strongText);
  pal.setColor(QPalette::Button, p.card);
  pal.setColor(QPalette::Highlight, p.accent);
  pal.setColor(QPalette::HighlightedText, p.onAccent);
  pal.setColor(QPalette::Mid, p.divider);
  pal.setColor(QPalette::PlaceholderText, p.hint);
  pal.setColor(QPalette::Link, p.secondary);
  out.color = color(theme.isDark);
  out.tabbar = tabbar(theme.isDark);
  out.styleSheet = theme.styleSheet + QStringLiteral(
                                          "QPushButton { border-radius: 14px; padding: 6px 16px; font-weight: 600;"
                                          " background: %1; color: %2; border: none; }"
                                          "QPushButton:flat { background: transparent; color: %1; }"
                                          "QLineEdit:focus { border: 2px solid %3; }"
                                          "QDialog { background: %4; }")
                                          .arg(css(p.accent), css(p.onAccent), css(p.focus), css(p.surface));
  return out;
}

}  // namespace marovane::ui
