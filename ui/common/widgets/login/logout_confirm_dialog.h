#pragma once

namespace marovane::ui {

class OverlayDialogManager;
class UserModel;
class WindowContext;

// Asks whether to log out of the account server; "OK" closes the dialog and then logs out.
// Returns at once; nothing shows when the window has no dialogs to show.
void logOutConfirmDialog(WindowContext& context);
void logOutConfirmDialog(OverlayDialogManager& dialogs, UserModel& user);

}  // namespace marovane::ui
