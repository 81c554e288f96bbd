#include "models/terminal_mouse_drag_reporter/terminal_mouse_drag_reporter.h"

#include <QGuiApplication>
#include <QTimer>
#include <memory>

#include "models/terminal_mouse_handler/terminal_mouse_handler.h"

namespace marovane::ui {

namespace {

constexpr int kMotionBit = 32;

TerminalModifiers keyboardModifiers() {
  const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
  return TerminalModifiers{held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::AltModifier),
                           held.testFlag(Qt::ControlModifier)};
}

}  // namespace

TerminalMouseDragReporter::TerminalMouseDragReporter(TerminalController* controller, Hooks hooks)
    : hooks_(std::move(hooks)), current_(controller) {
  if (!hooks_.modifiers) hooks_.modifiers = keyboardModifiers;
  if (!hooks_.defer) hooks_.defer = [](std::function<void()> step) { QTimer::singleShot(0, std::move(step)); };
}

int TerminalMouseDragReporter::modifierCode() const { return terminalMouseModifierCode(hooks_.modifiers()); }

void TerminalMouseDragReporter::defer(std::function<void()> step) { hooks_.defer(std::move(step)); }

CellOffset TerminalMouseDragReporter::cellAt(const TerminalPointerEvent& event, MarovaneTerminal& terminal,
                                             TerminalViewState& view) const {
  return terminal.screenCellOf(view.cellAt(event.localPosition));
}

void TerminalMouseDragReporter::recordPosition(CellOffset cell) {
  if (cell != lastReported_) moved_ = true;
  lastReported_ = cell;
}

void TerminalMouseDragReporter::report(MarovaneTerminal& terminal, int button, CellOffset cell, bool release) {
  terminal.textInput(encodeTerminalMouseReport(terminal.mouseReportMode(), button, cell, release));
}

bool TerminalMouseDragReporter::handleDown(const TerminalPointerEvent& event, MarovaneTerminal& terminal,
                                           TerminalViewState* view) {
  if (!event.isMouse || !event.primaryDown) return false;
  if (!isDragMode(terminal.mouseMode()) || view == nullptr) return false;
  TerminalController* controller = current_.data();
  if (controller == nullptr || controller->suspendedPointerInputs() || !controller->shouldSendTapInput()) return false;
  cancel();
  activePointer_ = event.pointer;
  ++drags_;
  held_ = controller;
  inputSuspended_ = true;
  releaseOwed_ = true;
  motionReporting_ = true;
  moved_ = false;
  controller->suspendPointerInput();
  controller->clearSelection();
  lastReported_ = cellAt(event, terminal, *view);
  report(terminal, modifierCode(), lastReported_);
  return true;
}

bool TerminalMouseDragReporter::handleMove(const TerminalPointerEvent& event, MarovaneTerminal& terminal,
                                           TerminalViewState* view) {
  if (!activePointer_ || *activePointer_ != event.pointer) return false;
  if (view == nullptr) {
    cancel();
    return true;
  }
  const bool dragMode = isDragMode(terminal.mouseMode());
  if (event.primaryDown) {
    if (motionReporting_ && dragMode) {
      const CellOffset cell = cellAt(event, terminal, *view);
      recordPosition(cell);
      report(terminal, kMotionBit + modifierCode(), cell);
    } else {
      if (!dragMode) releaseOwed_ = false;
      motionReporting_ = false;
    }
    // The view's own drag selection never shows.
    defer([controller = held_] {
      if (controller) controller->clearSelection();
    });
    return true;
  }
  if (releaseOwed_ && dragMode) finishRelease(event, terminal, *view);
  cancel();
  return true;
}

bool TerminalMouseDragReporter::handleEnd(const TerminalPointerEvent& event, MarovaneTerminal& terminal,
                                          TerminalViewState* view) {
  if (!activePointer_ || *activePointer_ != event.pointer) return false;
  if (view != nullptr && releaseOwed_ && isDragMode(terminal.mouseMode())) finishRelease(event, terminal, *view);
  if (held_) held_->clearSelection();
  activePointer_.reset();
  // The view's input stays held off until this release has reached the view too.
  defer([this, alive = std::weak_ptr<int>(alive_), drag = drags_, controller = held_] {
    if (alive.expired() || drags_ != drag || activePointer_ || held_ != controller) return;
    if (controller) controller->clearSelection();
    cancel();
  });
  return true;
}

void TerminalMouseDragReporter::finishRelease(const TerminalPointerEvent& event, MarovaneTerminal& terminal,
                                              TerminalViewState& view) {
  CellOffset cell = lastReported_;
  if (motionReporting_) {
    cell = cellAt(event, terminal, view);
    recordPosition(cell);
  }
  releaseOwed_ = false;
  report(terminal, modifierCode(), cell, true);
}

void TerminalMouseDragReporter::cancel() {
  if (inputSuspended_ && held_) held_->resumePointerInput();
  held_.clear();
  activePointer_.reset();
  inputSuspended_ = false;
  releaseOwed_ = false;
  motionReporting_ = false;
  moved_ = false;
}

void TerminalMouseDragReporter::updateController(TerminalController* controller) {
  const bool idle = !activePointer_ && !inputSuspended_;
  if (idle || !held_) {
    cancel();
    current_ = controller;
    return;
  }
  current_ = controller;
  if (controller == held_.data()) return;
  if (inputSuspended_) held_->resumePointerInput();
  held_ = controller;
  inputSuspended_ = controller != nullptr && !controller->suspendedPointerInputs() && controller->shouldSendTapInput();
  motionReporting_ = motionReporting_ && inputSuspended_;
  if (inputSuspended_) controller->suspendPointerInput();
  if (controller != nullptr) controller->clearSelection();
}

}  // namespace marovane::ui
