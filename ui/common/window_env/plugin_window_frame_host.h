#pragma once

#include "common/window_env/window_frame_host.h"

namespace marovane::ui {

class MultiWindowPlugin;

// The frame of a window that the multi-window plug-in knows by id, possibly another window of
// the process. The controller is looked up on every call, so a window that went away in the
// middle of a save or a restore reads as hidden and ignores the changes instead of failing.
class PluginWindowFrameHost : public WindowFrameHost {
 public:
  PluginWindowFrameHost(MultiWindowPlugin& plugin, int windowId) : plugin_(plugin), windowId_(windowId) {}

  std::optional<QRectF> frame() const override;
  void setFrame(const QRectF& frame) override;
  void setSize(const QSizeF& size) override;
  void moveTo(const QPointF& topLeft) override;
  void center() override;
  bool isMaximized() const override;
  void maximize() override;
  std::vector<QRectF> screenVisibleFrames() const override;

 private:
  MultiWindowPlugin& plugin_;
  int windowId_;
};

}  // namespace marovane::ui
