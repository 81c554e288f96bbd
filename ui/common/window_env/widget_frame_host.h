#pragma once

#include <QPointer>
#include <QWidget>

#include "common/window_env/window_frame_host.h"

namespace marovane::ui {

// The window frame of a top-level Qt widget.
class WidgetFrameHost : public WindowFrameHost {
 public:
  explicit WidgetFrameHost(QWidget* window) : window_(window) {}
  std::optional<QRectF> frame() const override;
  void setFrame(const QRectF& frame) override;
  void setSize(const QSizeF& size) override;
  void moveTo(const QPointF& topLeft) override;
  void center() override;
  bool isMaximized() const override;
  void maximize() override;
  std::vector<QRectF> screenVisibleFrames() const override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace marovane::ui
