#include "models/ab_model/tag_colors.h"

#include <algorithm>
#include <array>

namespace marovane::ui {

namespace {
struct NamedColor {
  const char* name;
  QRgb value;
};
constexpr std::array<NamedColor, 12> kTagPalette{{{"red", 0xFFF44336},
                                                  {"green", 0xFF4CAF50},
                                                  {"blue", 0xFF2196F3},
                                                  {"orange", 0xFFFF9800},
                                                  {"purple", 0xFF9C27B0},
                                                  {"grey", 0xFF9E9E9E},
                                                  {"cyan", 0xFF00BCD4},
                                                  {"lime", 0xFFCDDC39},
                                                  {"teal", 0xFF009688},
                                                  {"pink", 0xFFF48FB1},
                                                  {"indigo", 0xFF3F51B5},
                                                  {"brown", 0xFF795548}}};
constexpr QRgb kYellow = 0xFFFFEB3B;
}  // namespace

QColor str2color2(const QString& colorName, const std::vector<QRgb>& existing) {
  const QString lower = colorName.toLower();
  for (const auto& named : kTagPalette) {
    if (lower == QLatin1String(named.name)) return QColor::fromRgba(named.value);
  }
  if (lower == QLatin1String("yellow")) return QColor::fromRgba(kYellow);
  unsigned sum = 0;
  for (QChar c : colorName) sum += c.unicode();
  const QRgb candidate = kTagPalette[sum % kTagPalette.size()].value;
  auto inUse = [&](QRgb v) { return std::find(existing.begin(), existing.end(), v) != existing.end(); };
  if (inUse(candidate)) {
    for (const auto& named : kTagPalette) {
      if (!inUse(named.value)) return QColor::fromRgba(named.value);
    }
  }
  return QColor::fromRgba(candidate);
}

}  // namespace marovane::ui
