#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "common/widgets/shared_routines.h"

namespace marovane::ui {

class OverlayDialogManager;

// Checks a text typed into a rename dialog: the error to show under it, or none.
using RenameValidator = std::function<std::optional<QString>(const QString& text)>;

// Asks for a new name: a dialog titled "Rename" with one field labelled "Name" holding
// `oldName`. OK trims the text, stops on the validator's error (shown under the field), then calls
// `rename` with the trimmed name and closes; Cancel runs `onCancel` and closes. Enter is OK and
// Escape is Cancel.
void renameDialog(OverlayDialogManager& dialogs, const QString& oldName, std::function<void(const QString&)> rename,
                  RenameValidator validator = {}, std::function<void()> onCancel = {});

// A tag's new name: refused empty ("Can not be empty") and when another tag of the book has it
// already ("Already exists"); its own name passes, so renaming to it changes nothing.
std::optional<QString> checkTagRename(const QString& text, const QString& oldName, const QStringList& bookTags,
                                      const TranslateText& translate);

}  // namespace marovane::ui
