#include "common/widgets/address_book/tag_names.h"

namespace marovane::ui {

std::optional<QString> checkTagRename(const QString& text, const QString& oldName, const QStringList& bookTags,
                                      const TranslateText& translate) {
  const QString name = text.trimmed();
  if (name.isEmpty()) return translate(QStringLiteral("Can not be empty"));
  if (name != oldName && bookTags.contains(name)) return translate(QStringLiteral("Already exists"));
  return std::nullopt;
}

}  // namespace marovane::ui
