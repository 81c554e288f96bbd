#include "base/installed_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace marovane::ui {

namespace {

// The font list names a family that several foundries make once for each, as "Family [Foundry]".
bool namesFamily(const QString& listed, const QString& family) {
  if (listed.size() == family.size()) return listed.compare(family, Qt::CaseInsensitive) == 0;
  return listed.startsWith(family, Qt::CaseInsensitive) &&
         QStringView(listed).sliced(family.size()).startsWith(QStringLiteral(" ["));
}

}  // namespace

QFont installedFamilyFont(const QString& family) {
  QFont font;
  // The plain list, not hasFamily(): that first runs the family through the font configuration's
  // substitutions, which costs as much as a match.
  const QStringList installed = QFontDatabase::families();
  for (const QString& listed : installed) {
    if (namesFamily(listed, family)) {
      font.setFamily(family);
      break;
    }
  }
  return font;
}

}  // namespace marovane::ui
