#pragma once

// Reading a toolbar menu as text: each entry one line, as a user would read it.

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "desktop/widgets/menu/menu_entries.h"

namespace marovane::ui::testing {

// "---" for a divider; "Label >" for a submenu followed by its children as "Label > child";
// "[x] Label" or "[ ] Label" for a check box or radio entry, with " (off)" when disabled; a
// widget of its own by its class name.
inline void describeEntries(const MenuEntries& entries, std::vector<std::string>& lines, const std::string& prefix = {}) {
  for (const auto& entry : entries) {
    if (dynamic_cast<MenuEntryDivider*>(entry.get())) {
      lines.push_back(prefix + "---");
      continue;
    }
    if (auto* sub = dynamic_cast<MenuEntrySubMenu*>(entry.get())) {
      lines.push_back(prefix + sub->label.toStdString() + " >");
      describeEntries(sub->children, lines, prefix + sub->label.toStdString() + " > ");
      continue;
    }
    for (QWidget* item : entry->build({})) {
      std::unique_ptr<QWidget> owner(item);
      std::string mark;
      if (auto* box = item->findChild<QAbstractButton*>(); box && (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box)))
        mark = box->isChecked() ? "[x] " : "[ ] ";
      QString text;
      for (auto* label : item->findChildren<QLabel*>()) {
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += label->text().trimmed();
      }
      if (text.isEmpty()) {
        text = QString::fromLatin1(item->metaObject()->className());
        if (auto* slider = item->findChild<QSlider*>(); slider && !slider->accessibleName().isEmpty())
          text += QLatin1Char(' ') + slider->accessibleName();
      }
      lines.push_back(prefix + mark + text.toStdString() + (entry->isEnabled() ? "" : " (off)"));
    }
  }
}

inline std::vector<std::string> describeEntries(const MenuEntries& entries) {
  std::vector<std::string> lines;
  describeEntries(entries, lines);
  return lines;
}

}  // namespace marovane::ui::testing
