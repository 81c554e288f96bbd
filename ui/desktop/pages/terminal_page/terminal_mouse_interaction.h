#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "base/ui_clock.h"
#include "desktop/widgets/terminal_view/terminal_view.h"
#include "models/terminal_mouse_drag_reporter/terminal_mouse_drag_reporter.h"
#include "models/terminal_scroll_controller/terminal_scroll_controller.h"

namespace marovane::ui {

class WheelButtonFixMouseHandler;

// The terminal view inside the pointer handling of a terminal tab: the terminal's wheel reports
// at the cell under the pointer, primary-button drags reported to a remote program that asks for
// them (TerminalMouseDragReporter), and a text selection dragged past the top or bottom edge
// scrolling the history one line every 50 ms. It watches the view's raw pointer events before the
// view handles them and never takes one away from it.
class TerminalMouseInteraction : public QWidget {
  Q_OBJECT
 public:
  struct Params {
    MarovaneTerminal* terminal = nullptr;
    TerminalController* controller = nullptr;
    TerminalViewOptions view;
    UiClock clock = UiClock::system();
    // The drag reporter's modifiers and deferred steps; the system's when unset.
    TerminalMouseDragReporter::Hooks reporter;
  };

  explicit TerminalMouseInteraction(Params params, QWidget* parent = nullptr);
  ~TerminalMouseInteraction() override;

  TerminalView* view() const { return view_; }
  TerminalScrollController& scrollController() { return *scroll_; }
  TerminalMouseDragReporter& dragReporter() { return reporter_; }
  // The page gave another controller: a running drag moves over to it.
  void setController(TerminalController& controller);
  int autoScrollDirection() const { return direction_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TerminalViewState* viewState() const;
  TerminalPointerEvent pointerEvent(const QMouseEvent& event) const;
  void handlePointerDown(const QMouseEvent& event);
  void handlePointerMove(const QMouseEvent& event);
  void handlePointerEnd(const QMouseEvent& event);
  void clearSelectionDrag();
  static int directionFor(QPointF local, QSizeF size);
  void setScrollDirection(int direction);
  void stopAutoScroll();
  void scheduleAutoScrollTick(int generation);
  void scrollSelection(bool scrolling);
  std::optional<CellOffset> cellAtPointer() const;
  void restoreMouseHandler();
  void defer(std::function<void()> step);

  MarovaneTerminal* terminal_;
  QPointer<TerminalController> controller_;
  UiClock clock_;
  std::unique_ptr<TerminalScrollController> scroll_;
  TerminalView* view_ = nullptr;
  TerminalMouseDragReporter reporter_;
  std::shared_ptr<WheelButtonFixMouseHandler> mouseHandler_;
  std::shared_ptr<TerminalMouseHandler> previousHandler_;
  std::optional<QPointF> lastGlobalPosition_;
  // The selection drag: its pointer, its anchor in its buffer, and the last local position.
  struct SelectionDrag {
    std::int64_t pointer = 0;
    TerminalCellAnchor anchor;
    std::shared_ptr<TerminalBufferTrack> buffer;
    QPointF lastLocal;
  };
  std::optional<SelectionDrag> selectionDrag_;
  int direction_ = 0;
  bool autoScrolled_ = false;
  // Each auto-scroll start; a tick of an older one does nothing.
  std::shared_ptr<int> autoScrollGeneration_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
