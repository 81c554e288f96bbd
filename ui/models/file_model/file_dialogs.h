#pragma once

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace marovane::ui {

class OverlayDialogManager;

// The object names the file dialogs give their controls, so that they can be found and driven.
inline constexpr const char* kForAllCheckboxName = "doThisForAllConflicts";

// "This file exists, skip or overwrite this file?" for `content` (the path): true for OK
// (overwrite), false for Cancel, none for Skip (and when the dialog goes unanswered). The
// "Do this for all conflicts" box reports its state through onForAll.
QCoro::Task<std::optional<bool>> showFileConfirmDialog(OverlayDialogManager& dialogs, QString title, QString content,
                                                       bool showCheckbox, bool isIdentical, bool forAll,
                                                       std::function<void(bool)> onForAll);

// A deletion question: true for OK, false for Cancel, none when it went unanswered.
QCoro::Task<std::optional<bool>> showRemoveDialog(OverlayDialogManager& dialogs, QString title, QString content,
                                                  bool showCheckbox, bool forAll, std::function<void(bool)> onForAll);

// The rename dialog over `name`: `submit` is given the typed text and answers an error to show
// (the dialog stays open) or nothing (it closes). Completes when the dialog closes.
using RenameSubmit = std::function<QCoro::Task<std::optional<QString>>(QString text)>;
QCoro::Task<void> showRenameDialog(OverlayDialogManager& dialogs, QString name, RenameSubmit submit);

}  // namespace marovane::ui
