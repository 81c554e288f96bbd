#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "common/widgets/shared_routines.h"

namespace marovane::ui {

class OverlayDialogManager;

struct RenameDialogOptions {
  // The error to show under the field for a trimmed name that cannot be taken; none when it can.
  std::function<std::optional<QString>(const QString& name)> validator{};
  std::function<void()> onCancel{};
};
// Asks for a new name: a dialog titled "Rename" with one field labelled "Name" holding
// `oldName`. OK trims the text, stops on the validator's error (shown under the field), then
// awaits `rename` with the trimmed name while a bar shows the work, and closes; Cancel runs
// `onCancel` and closes. Enter is OK and Escape is Cancel.
void renameDialog(OverlayDialogManager& dialogs, const QString& oldName, std::function<QCoro::Task<void>(QString)> rename,
                  RenameDialogOptions options = {});

// A tag's new name: refused empty ("Can not be empty") and when another tag of the book has it
// already ("Already exists"); its own name passes, so renaming to it changes nothing.
std::optional<QString> checkTagRename(const QString& text, const QString& oldName, const QStringList& bookTags,
                                      const TranslateText& translate);

}  // namespace marovane::ui
