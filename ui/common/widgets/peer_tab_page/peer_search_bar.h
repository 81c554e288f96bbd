#pragma once

#include <QWidget>

#include "base/observable_values.h"

class QLineEdit;

namespace marovane::ui {

class HoverAction;
class PeerViewValues;

// The search of the peer tabs' bar: a search button that opens into a rounded box (140 px, 120
// upright) with a search mark, the field and a close button. Each change of the field is the
// peer lists' search text at once; the field shows "Search ID" while it lacks the focus and
// selects its whole text on each gain and loss of the focus. Closing clears the search and folds
// the box; switching tabs keeps it.
class PeerSearchBar : public QWidget {
  Q_OBJECT
 public:
  PeerSearchBar(PeerViewValues& values, std::function<QString(const QString&)> translate, bool portrait,
                QWidget* parent = nullptr);

  bool expanded() const { return expanded_; }
  HoverAction* searchButton() const { return button_; }
  QLineEdit* field() const { return field_; }
  QWidget* closeButton() const { return close_; }
  // Whether the field has the focus.
  ObservableFlag& focused() { return focused_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setExpanded(bool expanded);

  PeerViewValues& values_;
  std::function<QString(const QString&)> translate_;
  bool expanded_ = false;
  HoverAction* button_ = nullptr;
  QWidget* box_ = nullptr;
  QLineEdit* field_ = nullptr;
  QWidget* close_ = nullptr;
  ObservableFlag focused_;
};

}  // namespace marovane::ui
