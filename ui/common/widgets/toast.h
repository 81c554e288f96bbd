#pragma once

#include <QLabel>
#include <QPointF>
#include <QString>
#include <QWidget>

#include "base/ui_clock.h"
#include "orlena_theme/theme_colors.h"

namespace marovane::ui {

// Alignment of a toast: -1..1 on each axis with 0 at the centre of the window content.
struct ToastAlignment {
  double x = 0.0;
  double y = 0.8;
};

// Where a toast of `toastSize` sits in an overlay of `overlaySize` at an alignment.
QPoint toastPosition(QSize overlaySize, QSize toastSize, ToastAlignment alignment);

// Shows a short-lived notice over the window's content for 3 seconds; pointer events pass
// through it and toasts stack. The text is shown as given (callers translate it), in the theme's
// toast colours. Returns the toast, or nothing without an overlay.
QLabel* showToast(QWidget* overlay, const QString& text, const UiClock& clock, ToastAlignment alignment = {},
                  const ColorThemeExtension& colors = ColorThemeExtension::light());
// The same notice in white on red, for a failure.
QLabel* showErrorToast(QWidget* overlay, const QString& text, const UiClock& clock);

// The same notice in white on red: a failure the user should read.
QLabel* showErrorToast(QWidget* overlay, const QString& text, const UiClock& clock);

}  // namespace marovane::ui
