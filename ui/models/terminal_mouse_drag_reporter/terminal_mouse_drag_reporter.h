#pragma once

#include <QPointF>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "models/marovane_terminal/terminal_controller.h"
#include "models/marovane_terminal/terminal_view_state.h"

namespace marovane::ui {

// A raw pointer event as the terminal's pointer handling reads it.
struct TerminalPointerEvent {
  std::int64_t pointer = 0;
  // From a mouse (not touch or a pen).
  bool isMouse = true;
  // The primary button is held during this event.
  bool primaryDown = false;
  QPointF localPosition;
  QPointF globalPosition;
};

// Reports press, motion and release of the primary button to the remote program while it asks
// for drag or motion reports (upDownScrollDrag, upDownScrollMove), with the held modifiers, and
// holds the view's own pointer handling off meanwhile (no selection, no tap reports) until the
// release has reached the view as well.
class TerminalMouseDragReporter {
 public:
  struct Hooks {
    // The keyboard's modifiers at the moment of a report.
    std::function<TerminalModifiers()> modifiers;
    // Runs a step after the current pointer event has reached every handler, the view's included.
    std::function<void(std::function<void()>)> defer;
  };

  explicit TerminalMouseDragReporter(TerminalController* controller, Hooks hooks = {});

  bool handleDown(const TerminalPointerEvent& event, MarovaneTerminal& terminal, TerminalViewState* view);
  bool handleMove(const TerminalPointerEvent& event, MarovaneTerminal& terminal, TerminalViewState* view);
  // Pointer up and pointer cancel alike.
  bool handleEnd(const TerminalPointerEvent& event, MarovaneTerminal& terminal, TerminalViewState* view);
  void cancel();
  // The page gave the view another controller.
  void updateController(TerminalController* controller);

  bool isActive() const { return activePointer_.has_value(); }
  bool inputSuspended() const { return inputSuspended_; }
  bool releaseOwed() const { return releaseOwed_; }
  bool motionReporting() const { return motionReporting_; }
  bool moved() const { return moved_; }

 private:
  CellOffset cellAt(const TerminalPointerEvent& event, MarovaneTerminal& terminal, TerminalViewState& view) const;
  void recordPosition(CellOffset cell);
  void finishRelease(const TerminalPointerEvent& event, MarovaneTerminal& terminal, TerminalViewState& view);
  void report(MarovaneTerminal& terminal, int button, CellOffset cell, bool release = false);
  int modifierCode() const;
  void defer(std::function<void()> step);

  Hooks hooks_;
  // The view's controller now, and the one whose input this drag suspended.
  QPointer<TerminalController> current_;
  QPointer<TerminalController> held_;
  std::optional<std::int64_t> activePointer_;
  std::uint64_t drags_ = 0;
  CellOffset lastReported_;
  bool inputSuspended_ = false;
  bool releaseOwed_ = false;
  bool motionReporting_ = false;
  bool moved_ = false;
  // Deferred steps that outlive the reporter do nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
