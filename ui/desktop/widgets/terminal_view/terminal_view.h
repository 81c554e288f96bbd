#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QMarginsF>
#include <QPointer>
#include <functional>
#include <optional>

#include "desktop/widgets/terminal_view/terminal_theme.h"
#include "models/marovane_terminal/terminal_controller.h"
#include "models/marovane_terminal/terminal_view_state.h"

class QKeyEvent;

namespace marovane::ui {

class TerminalClipboard;
class TerminalScrollController;

// How a terminal view looks and behaves; the terminal tab gives its own.
struct TerminalViewOptions {
  TerminalTheme theme = TerminalTheme::standard();
  QFont font;
  double lineHeight = 1.2;
  // The theme's background is painted at this opacity over what lies behind the view.
  double backgroundOpacity = 1.0;
  QMarginsF padding;
  // The terminal takes the size of the view.
  bool autoResize = true;
  // On the alternate screen, scroll steps become wheel reports or arrow keys.
  bool scrollSimulation = true;
  // Sees every key event first; true when it handled it.
  std::function<bool(QKeyEvent& event)> keyHandler;
  // A secondary press that the remote program did not take, at a local position.
  std::function<void(QPointF localPosition)> onSecondaryTapDown;
  // The clipboard of the view's own copy and paste shortcuts (Command+C, Command+V).
  TerminalClipboard* clipboard = nullptr;
};

// The view of a terminal: its cells painted in the theme's colours with a block cursor and the
// selection, the history scrolled by the scroll controller, keys turned into input through the
// emulator, taps of the mouse reported as the remote program's mode asks, text selected by
// dragging, and the terminal resized to the cells that fit. Positions are the viewport's.
class TerminalView : public QAbstractScrollArea, public TerminalViewState {
  Q_OBJECT
 public:
  TerminalView(MarovaneTerminal& terminal, TerminalController& controller, TerminalScrollController& scroll,
               TerminalViewOptions options, QWidget* parent = nullptr);
  ~TerminalView() override;

  MarovaneTerminal& terminal() const { return *terminal_; }
  TerminalController& controller() const { return *controller_; }
  void setPadding(const QMarginsF& padding);
  const QMarginsF& padding() const { return options_.padding; }
  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }
  // The view has a size and has told the terminal its cells.
  bool isLaidOut() const { return laidOut_; }

  // TerminalViewState
  CellOffset cellAt(QPointF localPosition) const override;
  QPointF localPositionOf(CellOffset bufferCell) const override;
  double lineHeight() const override { return cellHeight_; }
  QPointF globalToLocal(QPointF globalPosition) const override;
  QSizeF size() const override;
  void selectCharacters(QPointF from, QPointF to) override;

  // One scroll step of the wheel: the history moves, or on the alternate screen the step is
  // reported to the remote program (or sent as an arrow key).
  void scrollSteps(int steps, QPointF localPosition);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void measureCells();
  void layoutTerminal();
  void onTerminalChanged();
  void syncScrollRange();
  void paintLine(QPainter& painter, int line, double y);
  bool handleShortcut(const QKeyEvent& event);
  bool reportTap(TerminalMouseButton button, TerminalMouseButtonState state, QPointF localPosition);
  CellOffset screenCellAt(QPointF localPosition) const;

  QPointer<MarovaneTerminal> terminal_;
  QPointer<TerminalController> controller_;
  TerminalScrollController& scroll_;
  TerminalViewOptions options_;
  int cellWidth_ = 8;
  int cellHeight_ = 16;
  int fontAscent_ = 12;
  bool laidOut_ = false;
  bool followBottom_ = true;
  // A press of the view's own: where it began, its button, and whether it moved into a drag.
  struct Press {
    Qt::MouseButton button = Qt::NoButton;
    QPointF at;
    bool dragged = false;
    bool reported = false;
  };
  std::optional<Press> press_;
  double wheelRemainder_ = 0;
};

}  // namespace marovane::ui
