#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "common/view_elements/searchable_dropdown.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class AbModel;

// The book selector's entries: "My address book" first (when there is one), then a divider when
// other books follow, then the others in the order of their names in lower case; each shows its
// book's display name.
QList<SearchableDropdown::Entry> abDropdownEntries(const QStringList& bookNames, const AbModel& ab);

// The selector of the current address book over the tag panel. It is hidden while the server
// has a legacy book or the current name is none of the books, and cannot be opened while
// "current-ab-name" is fixed. A choice makes the book current (pulling it when it never was)
// and is stored as "current-ab-name". It follows the model's books and current name.
class AbDropdown : public QWidget {
  Q_OBJECT
 public:
  AbDropdown(AbModel& ab, bridge::MarovaneImpl& core, std::function<QString(const QString&)> translate,
             QWidget* parent = nullptr);

  SearchableDropdown* selector() const { return selector_; }
  void refresh();

 private:
  AbModel& ab_;
  bridge::MarovaneImpl& core_;
  SearchableDropdown* selector_ = nullptr;
};

}  // namespace marovane::ui
