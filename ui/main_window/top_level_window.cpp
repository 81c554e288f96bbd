#include "main_window/top_level_window.h"

#include <QCloseEvent>

namespace marovane::ui {

TopLevelWindow::TopLevelWindow(QWidget* parent) : QWidget(parent) {}

void TopLevelWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (onCloseRequested) {
    onCloseRequested();
  } else {
    hide();
  }
}

void TopLevelWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (isVisible() && onFrameChanged) onFrameChanged();
}

void TopLevelWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible() && onFrameChanged) onFrameChanged();
}

void TopLevelWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isVisible() && onFrameChanged) onFrameChanged();
}

}  // namespace marovane::ui
