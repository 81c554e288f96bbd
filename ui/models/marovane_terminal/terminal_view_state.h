#pragma once

#include <QPointF>
#include <QSizeF>

#include "models/marovane_terminal/terminal_types.h"

namespace marovane::ui {

// What the pointer handling around a terminal view needs of the laid-out view: positions mapped
// to buffer cells and back, its line height and size, and selecting between two positions.
// Positions are the view's local ones unless named global.
class TerminalViewState {
 public:
  virtual ~TerminalViewState() = default;
  virtual CellOffset cellAt(QPointF localPosition) const = 0;
  virtual QPointF localPositionOf(CellOffset bufferCell) const = 0;
  virtual double lineHeight() const = 0;
  virtual QPointF globalToLocal(QPointF globalPosition) const = 0;
  virtual QSizeF size() const = 0;
  virtual void selectCharacters(QPointF from, QPointF to) = 0;
};

}  // namespace marovane::ui
