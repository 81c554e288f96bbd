#pragma once

#include <QRectF>
#include <optional>
#include <vector>

namespace marovane::ui {

// What the window manager does to one window, in screen points. The Qt implementation moves
// the window's widget; tests use a fake.
class WindowFrameHost {
 public:
  virtual ~WindowFrameHost() = default;
  // None while the window is hidden.
  virtual std::optional<QRectF> frame() const = 0;
  virtual void setFrame(const QRectF& frame) = 0;
  virtual void setSize(const QSizeF& size) = 0;
  virtual void moveTo(const QPointF& topLeft) = 0;
  virtual void center() = 0;
  virtual bool isMaximized() const = 0;
  virtual void maximize() = 0;
  // The visible frames (work areas) of the screens; empty when unknown.
  virtual std::vector<QRectF> screenVisibleFrames() const = 0;
};

}  // namespace marovane::ui
