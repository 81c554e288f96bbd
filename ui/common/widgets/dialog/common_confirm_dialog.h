#pragma once

#include <QString>
#include <functional>

namespace marovane::ui {

class OverlayDialogManager;

// A confirmation without a title: the given (translated) text at 15 px, "Cancel" and "OK". OK,
// or Enter, closes the dialog first and then runs `onConfirm`; Cancel, or Escape, only closes.
void CommonConfirmDialog(OverlayDialogManager& dialogs, const QString& text, std::function<void()> onConfirm);

}  // namespace marovane::ui
