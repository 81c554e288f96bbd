#include "models/marovane_terminal/terminal_controller.h"

#include <utility>

namespace marovane::ui {

std::optional<TerminalSelectionRange> TerminalController::selection() const {
  if (!base_ || !extent_ || !base_->attached() || !extent_->attached()) return std::nullopt;
  CellOffset begin = base_->offset();
  CellOffset end = extent_->offset();
  if (end < begin) std::swap(begin, end);
  return TerminalSelectionRange{begin, end};
}

void TerminalController::setSelection(TerminalCellAnchor base, TerminalCellAnchor extent) {
  base_ = std::move(base);
  extent_ = std::move(extent);
  Q_EMIT changed();
}

void TerminalController::clearSelection() {
  if (!base_ && !extent_) return;
  base_.reset();
  extent_.reset();
  Q_EMIT changed();
}

void TerminalController::suspendPointerInput() {
  suspended_ = true;
  Q_EMIT changed();
}

void TerminalController::resumePointerInput() {
  suspended_ = false;
  Q_EMIT changed();
}

}  // namespace marovane::ui
