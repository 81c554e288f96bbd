#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "base/observable_values.h"
#include "base/ui_clock.h"
#include "common/options/remote_input_block.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// Shows a child that still draws but, while blocked, takes no pointer input and no keyboard
// focus. Optionally dims it with a black layer at 50 % while blocked.
class InputBlocker : public QWidget {
  Q_OBJECT
 public:
  InputBlocker(QWidget* child, bool blocked, bool mask = false, QWidget* parent = nullptr);

  void setBlocked(bool blocked);
  bool isBlocked() const { return blocked_; }
  QWidget* child() const { return child_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct FocusPolicy {
    QPointer<QWidget> widget;
    Qt::FocusPolicy policy;
  };

  QWidget* child_;
  QWidget* shield_;
  bool blocked_ = false;
  std::vector<FocusPolicy> savedFocus_;
};

// The child with pointer input swallowed and keyboard focus excluded while `block` is true.
InputBlocker* preventMouseKeyBuilder(bool block, QWidget* child);

// Decides whether the flag should be set now, given how to set it.
using RemoteBlockProbe = std::function<QCoro::Task<void>(std::function<void(bool)> setBlocked)>;
// The probe of the settings pages: blocked while the controlling side is using the mouse. A
// probe that may outlive its page is given `stillThere` (see shouldBeBlocked).
RemoteBlockProbe remoteMouseProbe(bridge::MarovaneImpl& bridge, UiClock clock, BlockCheck use = {},
                                  std::function<bool()> stillThere = {});

// A settings area that a remote user cannot reach while they control this machine: blocked
// while the flag is true; entering it asks the probe, leaving it clears the flag.
class RemoteBlock : public InputBlocker {
  Q_OBJECT
 public:
  RemoteBlock(std::shared_ptr<ObservableFlag> block, QWidget* child, bool mask, RemoteBlockProbe probe,
              QWidget* parent = nullptr);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::shared_ptr<ObservableFlag> block_;
  RemoteBlockProbe probe_;
};

RemoteBlock* buildRemoteBlock(std::shared_ptr<ObservableFlag> block, QWidget* child, bool mask,
                              RemoteBlockProbe probe);

}  // namespace marovane::ui
