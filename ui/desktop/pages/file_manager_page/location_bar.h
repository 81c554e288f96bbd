#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"
#include "common/view_elements/app_assets.h"
#include "desktop/pages/file_manager_page/file_pane_state.h"

class QHBoxLayout;

namespace marovane::ui {

class FileController;
class FilePaneState;
class MyTheme;
class OverlayDialogManager;

// One segment of the breadcrumb: its text, and the segments it opens when pressed.
struct BreadCrumbItem {
  QString text;
  QStringList segments;
  bool thisPc = false;  // the "This PC" root of a Windows side
};

// The breadcrumb of a path: "This PC" alone for a Windows side's drive list, else one item per
// segment by the side's rules; nothing for an empty path.
std::vector<BreadCrumbItem> getPathBreadCrumbItems(const QString& path, bool isWindows);
// The path the segments stand for, joined from "" by the side's rules.
QString joinSegments(const QStringList& segments, bool isWindows);
// Where a breadcrumb strip of `contentWidth` in a view of `viewWidth` comes to rest at its end: 0
// when all of it fits, else the start of the first segment (their starts are `segmentStarts`, in
// order) from which the rest fits, so that no segment shows cut at the strip's start; the plain
// end when even the last segment alone does not fit.
int breadCrumbRestingOffset(const std::vector<int>& segmentStarts, int contentWidth, int viewWidth);

// A pane's location bar: the breadcrumb of the current directory (with the location menu at its
// end), an editable path field after a click on it, or the search field that filters the list.
class LocationBar : public QWidget {
  Q_OBJECT
 public:
  using Env = FilePaneEnv;

  static constexpr std::chrono::milliseconds kScrollDelay{200};

  explicit LocationBar(Env env, QWidget* parent = nullptr);

  // The Search / Clear button that stands right of the bar.
  QWidget* actionButton() const { return actionButton_; }
  QLineEdit* field() const { return field_; }
  QScrollArea* breadcrumb() const { return strip_; }
  QWidget* menuButton() const { return menuButton_; }
  // The breadcrumb's segment buttons, in order.
  std::vector<QWidget*> segmentButtons() const;

  // A click on the bar outside its controls.
  void toggleLocation();
  // Opens the location menu (the "/" or "This PC" entry and, on a Windows side, the drives).
  void openLocationMenu();
  // After 200 ms the breadcrumb scrolls to its end.
  void breadCrumbScrollToEnd();
  // Lets the strip scroll as far as its resting offset at the end, and gives that offset.
  int prepareBreadCrumbEnd();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void rebuildBread();
  void rebuildField();
  void updateActionButton();
  void onActionPressed();
  QCoro::Task<void> showLocationMenu();

  Env env_;
  QWidget* bread_ = nullptr;
  QScrollArea* strip_ = nullptr;
  QWidget* stripContent_ = nullptr;
  QWidget* menuButton_ = nullptr;
  QWidget* fieldRow_ = nullptr;
  QLineEdit* field_ = nullptr;
  QWidget* fieldIcon_ = nullptr;
  QWidget* actionButton_ = nullptr;
  // The pictures of the field and of the action button, by the bar's status, in the window's text
  // colour.
  PaletteAsset fieldPicture_;
  PaletteAsset actionPicture_;
  QPointer<QWidget> shownMenu_;
};

}  // namespace marovane::ui
