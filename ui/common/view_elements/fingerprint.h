#pragma once

#include <QString>
#include <functional>

#include "base/ui_clock.h"
#include "common/widgets/shared_routines.h"
#include "orlena_theme/theme_colors.h"

class QWidget;

namespace marovane::ui {

// Where the fingerprint routine writes and what it shows.
struct FingerprintEnv {
  std::function<void(const QString&)> setClipboardText{};  // the system clipboard when unset
  QWidget* toastOverlay = nullptr;
  UiClock clock = UiClock::system();
  TranslateText translate = [](const QString& text) { return text; };
  ColorThemeExtension colors = ColorThemeExtension::light();  // the theme's, for the toast
};

// Copies a fingerprint to the clipboard and confirms it in a toast ("<fingerprint>\nCopied");
// an empty fingerprint only shows "no fingerprints".
void onCopyFingerprint(const QString& fingerprint, const FingerprintEnv& env);

}  // namespace marovane::ui
