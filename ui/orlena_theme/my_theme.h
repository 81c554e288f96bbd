#pragma once

#include <QObject>
#include <QPalette>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

#include "orlena_theme/theme_data.h"

class QWidget;

namespace marovane::ui {

class WindowContext;

// The theme of one window: the user's preference (local option "theme"), the look in effect,
// and the way a change travels (stored and announced by the main window, followed by the others,
// the native appearance told to the host). One per window, held by its context.
class MyTheme : public QObject {
  Q_OBJECT
 public:
  explicit MyTheme(WindowContext& context, QObject* parent = nullptr);

  // The two looks every window uses, restyled by the build maker's theme.
  static const ThemeData& lightTheme();
  static const ThemeData& darkTheme();

  ThemeMode getThemeModePreference();
  // Light or dark, never system: the platform's brightness decides for system.
  ThemeMode currentThemeMode();
  // Applies the mode here; the main window also stores it, tells the core and the host.
  QCoro::Task<void> changeDarkMode(ThemeMode mode);
  // Tells the host the native appearance unless the preference follows the system.
  QCoro::Task<void> updateSystemWindowTheme();

  // The look in effect in this window (light until a mode was applied).
  const ThemeData& current() const { return applied_ == ThemeMode::dark ? darkTheme() : lightTheme(); }
  ThemeMode appliedMode() const { return applied_; }
  // Applies a mode without storing anything.
  void apply(ThemeMode mode);
  // Paints a window in the look in effect and keeps it in step with later changes.
  void follow(QWidget* window);

  // Whether the platform's appearance is dark; Qt's style hints by default.
  std::function<bool()> platformIsDark;

 Q_SIGNALS:
  void themeChanged();

 private:
  void paint(QWidget* window) const;

  WindowContext& context_;
  ThemeMode applied_ = ThemeMode::light;
};

// A style sheet's `palette(role)` names are read against the application's palette, never the
// window's theme; this writes the given palette's colours in their place (window, window-text,
// base, alternate-base, text, button, button-text, highlight, highlighted-text, mid, link).
QString withThemeColours(const QString& styleSheet, const QPalette& palette);

}  // namespace marovane::ui
