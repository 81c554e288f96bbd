#pragma once

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include "utils/platform_channel/host_messenger.h"

namespace marovane::ui {

class RelativeMouseModel;
class WindowContext;

// The window's share of the host's native relative mouse mode: at most one session model of the
// window holds it, and the host's "onMouseDelta" calls go to that model. Made on first use and
// owned by the window; used on the window's UI thread only.
class NativeRelativeMouse : public QObject {
  Q_OBJECT
 public:
  static NativeRelativeMouse& of(WindowContext& context);

  explicit NativeRelativeMouse(WindowContext& context);
  ~NativeRelativeMouse() override;

  // True once the host detached the mouse for this model, which then holds the mode; false
  // when another model of the window holds it or the host refused or failed.
  QCoro::Task<bool> request(QPointer<RelativeMouseModel> model);
  // Hands the mode back to the host when this model holds it; it holds it no longer either way.
  QCoro::Task<void> release(const RelativeMouseModel* model);
  bool isHolder(const RelativeMouseModel* model) const { return model != nullptr && holder_ == model; }

 private:
  // The host's calls reach the window from the first request on.
  void setUp();
  QCoro::Task<QVariant> onHostCall(MethodCall call);

  WindowContext& context_;
  bool setUp_ = false;
  QPointer<RelativeMouseModel> holder_;
};

}  // namespace marovane::ui
