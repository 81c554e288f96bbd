#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"

namespace marovane::ui {

class FileController;
class FilePaneState;
class MyTheme;
class OverlayDialogManager;

// What the parts of one pane (its tool bar and location bar) are built with.
struct FilePaneEnv {
  FileController* controller = nullptr;
  FilePaneState* state = nullptr;
  MyTheme* theme = nullptr;
  UiClock clock;
  std::function<QString(const QString&)> translate;
  std::function<OverlayDialogManager*()> dialogs;
  // The pane's search: clears the selection and sets the filter.
  std::function<void(const QString&)> onSearchText;
  // The side's platform name (session_get_platform); "" while unknown.
  std::function<QCoro::Task<QString>()> platform;
};

// What the location bar shows.
enum class LocationStatus { bread, pathLocation, fileSearchBar };

// The widths of a pane's list columns (logical pixels) and how they follow the window: set to
// 0.115 of the window's width on the first layout, then scaled with it; a divider's drag moves
// width between its two columns unless either would reach the minimum.
struct ColumnWidths {
  double name = 0;
  double modified = 0;
  double size = 0;
  double minimum = 0;
  std::optional<double> lastWindowWidth;

  static constexpr double kShare = 0.115;

  // Returns whether anything changed.
  bool follow(double windowWidth);
  // `left` and `right` are two of the three widths; false when the step was refused.
  bool drag(double& left, double& right, double dx) const;
};

// The state one pane's parts share: the location bar's status, the search text that filters the
// list, and the column widths.
class FilePaneState : public QObject {
  Q_OBJECT
 public:
  LocationStatus locationStatus() const { return locationStatus_; }
  void setLocationStatus(LocationStatus status) {
    if (status == locationStatus_) return;
    locationStatus_ = status;
    Q_EMIT locationStatusChanged();
  }
  const QString& searchText() const { return searchText_; }
  void setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    Q_EMIT searchTextChanged();
  }
  ColumnWidths& widths() { return widths_; }
  void notifyWidths() { Q_EMIT widthsChanged(); }

 Q_SIGNALS:
  void locationStatusChanged();
  void searchTextChanged();
  void widthsChanged();

 private:
  LocationStatus locationStatus_ = LocationStatus::bread;
  QString searchText_;
  ColumnWidths widths_;
};

}  // namespace marovane::ui
