#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "base/ui_clock.h"
#include "common/widgets/shared_routines.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class OverlayDialogManager;
class UserModel;
class WindowContext;

// What the login and verification dialogs use of their window. The window outlives them.
struct LoginServices {
  OverlayDialogManager& dialogs;
  UserModel& user;
  bridge::MarovaneImpl& bridge;
  UiClock clock;
  TranslateText translate;
  bool dark = false;
  // Opens an address in the system browser; false when it could not.
  std::function<bool(const QUrl&)> openUrl;
  // A short notice over the window, the text as given.
  std::function<void(const QString& text)> showToast;
  std::function<void(const QString& text)> showErrorToast;
};

// The window's: its global dialogs, the account model of its global models, its bridge and clock.
// None when the window has no dialogs to show.
std::optional<LoginServices> loginServices(WindowContext& context);

// Lets the account model of the window's global models show its loading overlay and its red
// toasts, and the address-book model its toasts, over the window's dialogs. Call once the
// window has both.
void showAccountStateInWindow(WindowContext& context);

}  // namespace marovane::ui
