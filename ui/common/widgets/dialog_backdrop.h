#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace marovane::ui {

// The overlay entry of one dialog: covers the whole window content, dims it and centres the
// dialog view on it, never larger than the window leaves room for. A release that starts and
// ends outside the dialog view counts as a click on the mask; releases inside the view never do.
// Controls kept reachable (a session's close button) stay out of the mask: shown undimmed and
// pressed as ever, wherever they move.
class DialogBackdrop : public QWidget {
  Q_OBJECT
 public:
  // Black at 12 % over a light page, 45 % over a dark one.
  static QColor maskColor(bool dark);

  DialogBackdrop(QWidget* overlay, QWidget* view, bool dark, std::function<void()> onMaskClick);

  QWidget* view() const { return view_; }
  void keepReachable(const std::vector<QPointer<QWidget>>& controls);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The dialog of the view is kept inside the window, less the mask's margins.
  void fitView();
  // The mask covers everything but the reachable controls that show now.
  void leaveOutReachable();

  QPointer<QWidget> view_;
  std::vector<QPointer<QWidget>> reachable_;
  bool dark_;
  std::function<void()> onMaskClick_;
};

}  // namespace marovane::ui
