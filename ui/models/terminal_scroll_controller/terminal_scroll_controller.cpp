#include "models/terminal_scroll_controller/terminal_scroll_controller.h"

#include <algorithm>

#include "models/marovane_terminal/marovane_terminal.h"

namespace marovane::ui {

bool TerminalScrollPhysics::shouldAcceptUserOffset() const {
  const MarovaneTerminal* terminal = terminal_ ? terminal_() : nullptr;
  if (terminal != nullptr && terminal->isUsingAltBuffer()) return false;
  return ScrollPhysics::shouldAcceptUserOffset();
}

std::shared_ptr<const ScrollPhysics> TerminalScrollPhysics::applyTo(std::shared_ptr<const ScrollPhysics> ancestor) const {
  return std::make_shared<TerminalScrollPhysics>(terminal_, std::move(ancestor));
}

TerminalScrollController::TerminalScrollController(std::function<const MarovaneTerminal*()> terminal, QObject* parent)
    : QObject(parent), terminal_(std::move(terminal)) {
  physics_ = std::make_shared<TerminalScrollPhysics>(terminal_, std::make_shared<ScrollPhysics>());
}

void TerminalScrollController::setParentPhysics(std::shared_ptr<const ScrollPhysics> parent) {
  physics_ = TerminalScrollPhysics(terminal_, nullptr).applyTo(std::move(parent));
}

void TerminalScrollController::setRange(double maxOffset) {
  hasPosition_ = true;
  maxOffset_ = std::max(0.0, maxOffset);
  jumpTo(offset_);
}

void TerminalScrollController::jumpTo(double offset) {
  const double clamped = std::clamp(offset, 0.0, maxOffset_);
  if (clamped == offset_) return;
  offset_ = clamped;
  Q_EMIT offsetChanged(offset_);
}

bool TerminalScrollController::userScrollTo(double offset) {
  if (!physics_->shouldAcceptUserOffset()) return false;
  jumpTo(offset);
  return true;
}

}  // namespace marovane::ui
