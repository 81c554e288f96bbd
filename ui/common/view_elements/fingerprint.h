#pragma once

#include <QString>
#include <functional>

#include "base/ui_clock.h"
#include "common/widgets/shared_routines.h"

class QWidget;

namespace marovane::ui {

// Where the fingerprint routine writes and what it shows.
struct FingerprintEnv {
  std::function<void(const QString&)> setClipboardText{};  // the system clipboard when unset
  QWidget* toastOverlay = nullptr;
  UiClock clock = UiClock::system();
  TranslateText translate = [](const QString& text) { return text; };
  bool dark = false;
};

// Copies a fingerprint to the clipboard and confirms it in a toast ("<fingerprint>\nCopied");
// an empty fingerprint only shows "no fingerprints".
void onCopyFingerprint(const QString& fingerprint, const FingerprintEnv& env);

}  // namespace marovane::ui
