#include "orlena_theme/theme_colors.h"

#include <cmath>

namespace marovane::ui {

namespace {

constexpr std::array kTabbarMembers = {
    &TabbarTheme::selectedTabIconColor, &TabbarTheme::unselectedTabIconColor, &TabbarTheme::selectedTextColor,
    &TabbarTheme::unselectedTextColor,  &TabbarTheme::selectedIconColor,      &TabbarTheme::unselectedIconColor,
    &TabbarTheme::dividerColor,         &TabbarTheme::hoverColor,             &TabbarTheme::closeHoverColor,
    &TabbarTheme::selectedTabBackgroundColor};

constexpr std::array kColorMembers = {
    &ColorThemeExtension::border,        &ColorThemeExtension::highlight,       &ColorThemeExtension::dragIndicator,
    &ColorThemeExtension::shadow,        &ColorThemeExtension::errorBannerBg,   &ColorThemeExtension::me,
    &ColorThemeExtension::toastBg,       &ColorThemeExtension::toastText,       &ColorThemeExtension::toolbarDivider,
    &ColorThemeExtension::toolbarDragHandle, &ColorThemeExtension::toolbarBackground};

QColor argb(QRgb value) { return QColor::fromRgba(value); }

int mix(int a, int b, double t) { return int(std::lround(a + (b - a) * t)); }

void replace(QColor& target, const std::optional<QColor>& value) {
  if (value) target = *value;
}

}  // namespace

QColor lerpColor(const QColor& a, const QColor& b, double t) {
  return QColor(mix(a.red(), b.red(), t), mix(a.green(), b.green(), t), mix(a.blue(), b.blue(), t),
                mix(a.alpha(), b.alpha(), t));
}

TabbarTheme TabbarTheme::light() {
  return {argb(0xFF007459), argb(0xFFA2CBF1), argb(0xFF000000), argb(0xFF707070), argb(0xFF1A1A1A),
          argb(0xFF606060), argb(0xFFEEEEEE), argb(0x8AFFFFFF), argb(0xFFFFFFFF), argb(0x8AFFFFFF)};
}

TabbarTheme TabbarTheme::dark() {
  return {argb(0xFF007459), argb(0xFF1E4162), argb(0xFFFFFFFF), argb(0xFFC0C0C0), argb(0xFFC0C0C0),
          argb(0xFFFFFFFF), argb(0xFF404040), argb(0x42000000), argb(0xFF000000), argb(0x42000000)};
}

TabbarTheme TabbarTheme::copyWith(const Changes& c) const {
  TabbarTheme out = *this;
  replace(out.selectedTabIconColor, c.selectedTabIconColor);
  replace(out.unselectedTabIconColor, c.unselectedTabIconColor);
  replace(out.selectedTextColor, c.selectedTextColor);
  replace(out.unselectedTextColor, c.unselectedTextColor);
  replace(out.selectedIconColor, c.selectedIconColor);
  replace(out.unselectedIconColor, c.unselectedIconColor);
  replace(out.dividerColor, c.dividerColor);
  replace(out.hoverColor, c.hoverColor);
  replace(out.closeHoverColor, c.closeHoverColor);
  replace(out.selectedTabBackgroundColor, c.selectedTabBackgroundColor);
  return out;
}

TabbarTheme TabbarTheme::lerp(const TabbarTheme* other, double t) const {
  if (other == nullptr) return *this;
  TabbarTheme out = *this;
  for (auto member : kTabbarMembers) out.*member = lerpColor(this->*member, other->*member, t);
  return out;
}

ColorThemeExtension ColorThemeExtension::light() {
  return {argb(0xFFCCCCCC), argb(0xFFE5E5E5), argb(0xFF000000), argb(0xFF000000), argb(0xFFFDEEEB), argb(0xFF20463B),
          argb(0x73000000), argb(0xFFFFFFFF), argb(0xFFE0E0E0), argb(0xFF9E9E9E), argb(0xFFF7F6F1)};
}

ColorThemeExtension ColorThemeExtension::dark() {
  return {argb(0xFF555555), argb(0xFF3F3F3F), argb(0xFFFFFFFF), argb(0xFF282828), argb(0xFF470F2D), argb(0xFFD9EB89),
          argb(0xDD000000), argb(0xFFFFFFFF), argb(0xFF3A3A3A), argb(0xFF757575), argb(0xFF1F2421)};
}

ColorThemeExtension ColorThemeExtension::copyWith(const Changes& c) const {
  ColorThemeExtension out = *this;
  replace(out.border, c.border);
  replace(out.highlight, c.highlight);
  replace(out.dragIndicator, c.dragIndicator);
  replace(out.shadow, c.shadow);
  replace(out.errorBannerBg, c.errorBannerBg);
  replace(out.me, c.me);
  return out;
}

ColorThemeExtension ColorThemeExtension::lerp(const ColorThemeExtension* other, double t) const {
  if (other == nullptr) return *this;
  ColorThemeExtension out = *this;
  for (auto member : kColorMembers) out.*member = lerpColor(this->*member, other->*member, t);
  return out;
}

}  // namespace marovane::ui
