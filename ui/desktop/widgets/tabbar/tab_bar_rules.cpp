#include "desktop/widgets/tabbar/tab_bar_rules.h"

namespace marovane::ui {

bool isHideSingleItem(DesktopTabType type, int tabCount) {
  return (type == DesktopTabType::main && tabCount == 1) || type == DesktopTabType::install;
}

bool showTabDropdown(DesktopTabType type, int tabCount) {
  if (tabCount < 2) return false;
  switch (type) {
    case DesktopTabType::remoteScreen:
    case DesktopTabType::fileTransfer:
    case DesktopTabType::viewCamera:
    case DesktopTabType::portForward:
    case DesktopTabType::cm:
      return true;
    default:
      return false;
  }
}

bool hasDividerAfter(int index, int selected) { return index != selected && index + 1 != selected; }

int tabHeight(DesktopTabType type) {
  return (type == DesktopTabType::main || type == DesktopTabType::install) ? 27 : 28;
}

QString dropdownItemText(int index, const QString& label) { return QString::number(index + 1) + QStringLiteral(". ") + label; }

void updateInvisibleTabKeys(QStringList& invisible, const QString& key, double visibleFraction,
                            const QStringList& existingKeys) {
  if (visibleFraction >= 0.75) {
    invisible.removeAll(key);
    return;
  }
  if (!invisible.contains(key)) invisible.append(key);
  invisible.removeIf([&existingKeys](const QString& k) { return !existingKeys.contains(k); });
}

}  // namespace marovane::ui
