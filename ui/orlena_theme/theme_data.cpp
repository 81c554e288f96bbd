#include "orlena_theme/theme_data.h"

namespace marovane::ui {

namespace {

// Shapes shared by both looks: rounded dialogs and menus, dense filled fields.
const char* const kShapes = R"(
QMenu { border: 1px solid palette(mid); border-radius: 8px; padding: 4px; }
QLineEdit { border: 1px solid palette(mid); border-radius: 8px; padding: 4px 8px; background: palette(base); }
QCheckBox::indicator { border-radius: 5px; }
QToolTip { border-radius: 4px; }
)";

QPalette makePalette(bool dark, const QColor& accent) {
  QPalette p;
  const QColor window = dark ? QColor(0x24, 0x24, 0x24) : QColor(0xEE, 0xEE, 0xEE);
  const QColor base = dark ? QColor(0x18, 0x18, 0x18) : QColor(0xFF, 0xFF, 0xFF);
  const QColor text = dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x00, 0x00, 0x00);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Button, dark ? QColor(0x33, 0x33, 0x33) : QColor(0xF7, 0xF7, 0xF7));
  p.setColor(QPalette::Highlight, accent);
  p.setColor(QPalette::HighlightedText, QColor(Qt::white));
  p.setColor(QPalette::Mid, dark ? QColor(0x50, 0x50, 0x50) : QColor(0xCC, 0xCC, 0xCC));
  p.setColor(QPalette::PlaceholderText, dark ? QColor(0x88, 0x88, 0x88) : QColor(0x99, 0x99, 0x99));
  return p;
}

ThemeData make(bool dark) {
  ThemeData t;
  t.isDark = dark;
  // The accent is the same in both looks.
  t.accent = QColor(0x00, 0x71, 0xFF);
  t.strongText = dark ? QColor(Qt::white) : QColor(Qt::black);
  t.palette = makePalette(dark, t.accent);
  t.color = dark ? ColorThemeExtension::dark() : ColorThemeExtension::light();
  t.tabbar = dark ? TabbarTheme::dark() : TabbarTheme::light();
  t.styleSheet = QString::fromUtf8(kShapes);
  return t;
}

}  // namespace

QString themeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return QStringLiteral("light");
    case ThemeMode::dark:
      return QStringLiteral("dark");
    case ThemeMode::system:
      break;
  }
  return QStringLiteral("system");
}

ThemeMode themeModeFromName(const QString& name) {
  if (name == QLatin1String("light")) return ThemeMode::light;
  if (name == QLatin1String("dark")) return ThemeMode::dark;
  return ThemeMode::system;
}

ThemeData ThemeData::light() { return make(false); }
ThemeData ThemeData::dark() { return make(true); }

}  // namespace marovane::ui
