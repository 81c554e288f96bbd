#pragma once

#include <QWidget>
#include <functional>

namespace marovane::ui {

// A window's top-level widget. It never closes by its close button: the close request goes to
// its owner (which hides it), and moves and resizes are reported for frame saving.
class TopLevelWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TopLevelWindow(QWidget* parent = nullptr);

  std::function<void()> onCloseRequested;
  std::function<void()> onFrameChanged;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
};

}  // namespace marovane::ui
