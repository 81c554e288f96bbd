#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "utils/multi_window_manager/multi_window_plugin.h"

namespace marovane::ui {

// The operations on one top-level widget, and the translation of its Qt events into window
// events. Outlives its widget: once the widget is gone every call throws MultiWindowError, so a
// controller reference kept by a caller never dangles.
class WidgetWindowController : public QObject, public WindowController {
  Q_OBJECT
 public:
  using EventSink = std::function<void(WindowEvent event)>;
  // Called once the widget accepted a close; the host forgets the window.
  using ClosedSink = std::function<void()>;

  WidgetWindowController(int windowId, QWidget* widget, EventSink events, ClosedSink closed);
  ~WidgetWindowController() override;

  // Stops reporting anything; the host calls this when it forgets the window.
  void detach();
  QWidget* widget() const { return widget_.data(); }

  int windowId() const override { return windowId_; }
  void setFrame(const QRectF& frame) override;
  std::optional<QRectF> getFrame() const override;
  void center() override;
  void setTitle(const QString& title) override;
  void show() override;
  void hide() override;
  bool isVisible() const override;
  void focus() override;
  void close() override;
  void setPreventClose(bool prevent) override;
  bool isPreventClose() const override;
  bool isMaximized() const override;
  void maximize() override;
  void unmaximize() override;
  bool isMinimized() const override;
  void minimize() override;
  void restore() override;
  bool isFullScreen() const override;
  void setFullScreen(bool fullScreen) override;
  void setMovable(bool movable) override;
  void startDragging() override;
  void setOpacity(double opacity) override;
  double opacity() const override;
  void setResizable(bool resizable) override;
  std::vector<QRectF> screenVisibleFrames() const override;

  bool isMovable() const { return movable_; }
  bool isResizable() const { return resizable_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& live() const;
  void report(WindowEvent event);
  void reportStateChange(Qt::WindowStates before, Qt::WindowStates now);

  int windowId_;
  QPointer<QWidget> widget_;
  EventSink events_;
  ClosedSink closed_;
  bool preventClose_ = false;
  // The window's close event is being answered (by the window's listeners).
  bool inCloseEvent_ = false;
  bool movable_ = true;
  bool resizable_ = true;
};

}  // namespace marovane::ui
