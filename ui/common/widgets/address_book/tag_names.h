#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "common/widgets/shared_routines.h"

namespace marovane::ui {

// A tag's new name: refused empty ("Can not be empty") and when another tag of the book has it
// already ("Already exists"); its own name passes, so renaming to it changes nothing.
std::optional<QString> checkTagRename(const QString& text, const QString& oldName, const QStringList& bookTags,
                                      const TranslateText& translate);

}  // namespace marovane::ui
