#include "desktop/widgets/terminal_view/terminal_view.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "desktop/widgets/terminal_view/terminal_keys.h"
#include "models/terminal_clipboard_writer/terminal_clipboard_writer.h"
#include "models/terminal_scroll_controller/terminal_scroll_controller.h"

namespace marovane::ui {

namespace {

constexpr int kWheelStep = 120;
constexpr int kLinesPerWheelStep = 3;
// Moving this far turns a press into a drag.
constexpr double kDragSlop = 3.0;

struct CellStyle {
  QColor foreground;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool operator==(const CellStyle&) const = default;
};

bool isPlainAscii(const TerminalCell& cell) {
  return cell.width == 1 && (cell.chars[0] == 0 || (cell.chars[0] >= 0x20 && cell.chars[0] < 0x7f && cell.chars[1] == 0));
}

QString cellText(const TerminalCell& cell) {
  if (cell.chars[0] == 0) return QStringLiteral(" ");
  QString text;
  for (char32_t c : cell.chars) {
    if (c == 0) break;
    text.append(QString::fromUcs4(&c, 1));
  }
  return text;
}

}  // namespace

TerminalView::TerminalView(MarovaneTerminal& terminal, TerminalController& controller, TerminalScrollController& scroll,
                           TerminalViewOptions options, QWidget* parent)
    : QAbstractScrollArea(parent), terminal_(&terminal), controller_(&controller), scroll_(scroll),
      options_(std::move(options)) {
  setObjectName(QStringLiteral("TerminalView"));
  setFrameShape(QFrame::NoFrame);
  // The number of columns must not change when history starts to exist: no scroll bars.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAttribute(Qt::WA_InputMethodEnabled);
  setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
  viewport()->setCursor(Qt::IBeamCursor);
  setFocusPolicy(Qt::NoFocus);
  measureCells();
  connect(&terminal, &MarovaneTerminal::changed, this, &TerminalView::onTerminalChanged);
  connect(&controller, &TerminalController::changed, viewport(), qOverload<>(&QWidget::update));
  connect(&scroll, &TerminalScrollController::offsetChanged, viewport(), qOverload<>(&QWidget::update));
}

TerminalView::~TerminalView() = default;

void TerminalView::measureCells() {
  const QFontMetricsF metrics(options_.font);
  cellWidth_ = std::max(1, int(std::ceil(metrics.horizontalAdvance(QLatin1Char('W')))));
  const double fontHeight = options_.font.pixelSize() > 0 ? options_.font.pixelSize() : metrics.height();
  cellHeight_ = std::max(1, int(std::lround(fontHeight * options_.lineHeight)));
  fontAscent_ = int(std::lround((cellHeight_ - metrics.height()) / 2 + metrics.ascent()));
}

void TerminalView::setPadding(const QMarginsF& padding) {
  if (padding == options_.padding) return;
  options_.padding = padding;
  layoutTerminal();
  viewport()->update();
}

void TerminalView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  layoutTerminal();
}

void TerminalView::layoutTerminal() {
  if (!terminal_ || !options_.autoResize) return;
  const QSizeF area(viewport()->width() - options_.padding.left() - options_.padding.right(),
                    viewport()->height() - options_.padding.top() - options_.padding.bottom());
  const int cols = int(area.width() / cellWidth_);
  const int rows = int(area.height() / cellHeight_);
  if (cols < 1 || rows < 1) return;
  laidOut_ = true;
  terminal_->resize(cols, rows, cellWidth_, cellHeight_);
  syncScrollRange();
}

void TerminalView::onTerminalChanged() {
  syncScrollRange();
  viewport()->update();
}

void TerminalView::syncScrollRange() {
  if (!terminal_) return;
  const double max = double(std::max(0, terminal_->lineCount() - terminal_->viewHeight())) * cellHeight_;
  scroll_.setRange(max);
  if (followBottom_) scroll_.jumpTo(max);
}

void TerminalView::scrollContentsBy(int, int) { viewport()->update(); }

bool TerminalView::focusNextPrevChild(bool) { return false; }

CellOffset TerminalView::cellAt(QPointF local) const {
  if (!terminal_) return {};
  const int x = int(std::floor((local.x() - options_.padding.left()) / cellWidth_));
  const int y = int(std::floor((local.y() - options_.padding.top() + scroll_.offset()) / cellHeight_));
  return CellOffset{std::clamp(x, 0, std::max(0, terminal_->viewWidth() - 1)),
                    std::clamp(y, 0, std::max(0, terminal_->lineCount() - 1))};
}

CellOffset TerminalView::screenCellAt(QPointF local) const {
  return terminal_ ? terminal_->screenCellOf(cellAt(local)) : CellOffset{};
}

QPointF TerminalView::localPositionOf(CellOffset cell) const {
  return QPointF(options_.padding.left() + cell.x * cellWidth_,
                 options_.padding.top() + cell.y * cellHeight_ - scroll_.offset());
}

QPointF TerminalView::globalToLocal(QPointF global) const { return viewport()->mapFromGlobal(global); }

QSizeF TerminalView::size() const { return QSizeF(viewport()->size()); }

void TerminalView::selectCharacters(QPointF from, QPointF to) {
  if (!terminal_ || !controller_) return;
  controller_->setSelection(terminal_->createAnchor(cellAt(from)), terminal_->createAnchor(cellAt(to)));
}

void TerminalView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  QColor background = options_.theme.background;
  background.setAlphaF(float(options_.backgroundOpacity));
  painter.fillRect(viewport()->rect(), background);
  if (!terminal_) return;
  const double offset = scroll_.offset();
  const int first = std::max(0, int(offset / cellHeight_));
  const int last = std::min(terminal_->lineCount() - 1, first + viewport()->height() / cellHeight_ + 1);
  for (int line = first; line <= last; ++line) {
    paintLine(painter, line, options_.padding.top() + line * cellHeight_ - offset);
  }
  if (!terminal_->cursorVisible()) return;
  const QRectF cell(localPositionOf(terminal_->cursor()), QSizeF(cellWidth_, cellHeight_));
  if (hasFocus()) {
    painter.fillRect(cell, options_.theme.cursor);
  } else {
    painter.setPen(options_.theme.cursor);
    painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

void TerminalView::paintLine(QPainter& painter, int line, double y) {
  const TerminalLine cells = terminal_->line(line);
  TerminalSelectionRange selected{};
  bool hasSelection = false;
  if (controller_) {
    if (auto range = controller_->selection()) {
      selected = *range;
      hasSelection = true;
    }
  }
  const TerminalTheme& theme = options_.theme;
  const double left = options_.padding.left();
  // Backgrounds and the selection first, then the text over them.
  for (int x = 0; x < int(cells.size()); ++x) {
    const TerminalCell& cell = cells[std::size_t(x)];
    if (cell.width == 0) continue;
    const QColor back = cell.reverse ? theme.foregroundOf(cell.foreground) : theme.backgroundOf(cell.background);
    if (back.isValid()) {
      painter.fillRect(QRectF(left + x * cellWidth_, y, cellWidth_ * std::max<int>(1, cell.width), cellHeight_), back);
    }
  }
  if (hasSelection && line >= selected.begin.y && line <= selected.end.y) {
    const int from = line == selected.begin.y ? selected.begin.x : 0;
    const int to = line == selected.end.y ? selected.end.x : terminal_->viewWidth() - 1;
    painter.fillRect(QRectF(left + from * cellWidth_, y, (to - from + 1) * cellWidth_, cellHeight_), theme.selection);
  }
  QString run;
  int runStart = 0;
  CellStyle runStyle;
  auto flush = [&] {
    if (run.trimmed().isEmpty()) {
      run.clear();
      return;
    }
    QFont font = options_.font;
    font.setBold(runStyle.bold);
    font.setItalic(runStyle.italic);
    font.setUnderline(runStyle.underline);
    font.setStrikeOut(runStyle.strike);
    painter.setFont(font);
    painter.setPen(runStyle.foreground);
    painter.drawText(QPointF(left + runStart * cellWidth_, y + fontAscent_), run);
    run.clear();
  };
  for (int x = 0; x < int(cells.size()); ++x) {
    const TerminalCell& cell = cells[std::size_t(x)];
    if (cell.width == 0) continue;
    const QColor reversed = cell.background.kind == TerminalColor::Kind::defaultColor ? theme.background
                                                                                      : theme.foregroundOf(cell.background);
    const CellStyle style{cell.reverse ? reversed : theme.foregroundOf(cell.foreground), cell.bold, cell.italic,
                          cell.underline, cell.strike};
    if (!isPlainAscii(cell)) {
      // Wide and composed characters are drawn alone in their cells, so the grid stays aligned.
      flush();
      runStart = x;
      runStyle = style;
      run = cellText(cell);
      flush();
      continue;
    }
    if (!run.isEmpty() && !(style == runStyle)) flush();
    if (run.isEmpty()) {
      runStart = x;
      runStyle = style;
    }
    run += cellText(cell);
  }
  flush();
}

void TerminalView::keyPressEvent(QKeyEvent* event) {
  if (!terminal_) return;
  if (options_.keyHandler && options_.keyHandler(*event)) {
    event->accept();
    return;
  }
  if (handleShortcut(*event)) {
    event->accept();
    return;
  }
  const TerminalKeyMeaning meaning = terminalKeyMeaning(*event);
  if (std::holds_alternative<std::monostate>(meaning)) {
    event->ignore();
    return;
  }
  if (const auto* key = std::get_if<TerminalKeyInput>(&meaning)) {
    terminal_->keyInput(key->key, key->modifiers);
  } else if (const auto* character = std::get_if<TerminalCharInput>(&meaning)) {
    terminal_->charInput(character->codePoint, character->modifiers);
  } else if (const auto* text = std::get_if<TerminalTextInput>(&meaning)) {
    terminal_->textInput(text->text);
  }
  // Typing shows the prompt again.
  followBottom_ = true;
  syncScrollRange();
  event->accept();
}

bool TerminalView::handleShortcut(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::MetaModifier) return false;
  switch (event.key()) {
    case Qt::Key_C:
      if (auto range = controller_ ? controller_->selection() : std::nullopt; range && options_.clipboard) {
        options_.clipboard->setText(terminal_->textBetween(range->begin, range->end));
      }
      return true;
    case Qt::Key_V:
      if (options_.clipboard) {
        const QString text = options_.clipboard->text();
        if (!text.isEmpty()) terminal_->paste(text);
      }
      return true;
    case Qt::Key_A:
      if (controller_) {
        controller_->setSelection(terminal_->createAnchor({0, 0}),
                                  terminal_->createAnchor({terminal_->viewWidth() - 1, terminal_->lineCount() - 1}));
      }
      return true;
    default:
      return false;
  }
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event) {
  if (terminal_ && !event->commitString().isEmpty()) terminal_->textInput(event->commitString());
  event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle && terminal_) {
    return QRectF(localPositionOf(terminal_->cursor()), QSizeF(cellWidth_, cellHeight_)).toRect();
  }
  if (query == Qt::ImEnabled) return true;
  return QAbstractScrollArea::inputMethodQuery(query);
}

bool TerminalView::reportTap(TerminalMouseButton button, TerminalMouseButtonState state, QPointF local) {
  if (!terminal_ || !controller_ || !controller_->shouldSendTapInput()) return false;
  return terminal_->mouseInput(button, state, screenCellAt(local));
}

void TerminalView::mousePressEvent(QMouseEvent* event) {
  press_.reset();
  if (!terminal_ || !controller_ || controller_->suspendedPointerInputs()) return;
  if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
  const QPointF at = event->position();
  switch (event->button()) {
    case Qt::RightButton: {
      const bool reported = reportTap(TerminalMouseButton::right, TerminalMouseButtonState::down, at);
      press_ = Press{Qt::RightButton, at, false, reported};
      if (!reported && options_.onSecondaryTapDown) options_.onSecondaryTapDown(at);
      return;
    }
    case Qt::MiddleButton:
      press_ = Press{Qt::MiddleButton, at, false,
                     reportTap(TerminalMouseButton::middle, TerminalMouseButtonState::down, at)};
      return;
    case Qt::LeftButton:
      press_ = Press{Qt::LeftButton, at, false, reportTap(TerminalMouseButton::left, TerminalMouseButtonState::down, at)};
      return;
    default:
      return;
  }
}

void TerminalView::mouseMoveEvent(QMouseEvent* event) {
  if (!press_ || press_->button != Qt::LeftButton || press_->reported || !(event->buttons() & Qt::LeftButton)) return;
  if (!controller_ || controller_->suspendedPointerInputs()) return;
  const QPointF at = event->position();
  if (!press_->dragged && (at - press_->at).manhattanLength() < kDragSlop) return;
  press_->dragged = true;
  selectCharacters(press_->at, at);
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event) {
  if (!press_ || press_->button != event->button()) return;
  const Press done = *press_;
  press_.reset();
  if (!controller_ || controller_->suspendedPointerInputs()) return;
  const TerminalMouseButton button = done.button == Qt::RightButton    ? TerminalMouseButton::right
                                     : done.button == Qt::MiddleButton ? TerminalMouseButton::middle
                                                                       : TerminalMouseButton::left;
  if (done.reported) {
    reportTap(button, TerminalMouseButtonState::up, event->position());
    return;
  }
  // A click without a drag clears the selection.
  if (done.button == Qt::LeftButton && !done.dragged) controller_->clearSelection();
}

void TerminalView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!terminal_ || !controller_ || event->button() != Qt::LeftButton || controller_->suspendedPointerInputs()) return;
  // The word under the pointer.
  const CellOffset cell = cellAt(event->position());
  const QString text = terminal_->lineText(cell.y);
  if (cell.x >= text.size() || text.at(cell.x).isSpace()) return;
  int begin = cell.x;
  int end = cell.x;
  while (begin > 0 && !text.at(begin - 1).isSpace()) --begin;
  while (end + 1 < text.size() && !text.at(end + 1).isSpace()) ++end;
  controller_->setSelection(terminal_->createAnchor({begin, cell.y}), terminal_->createAnchor({end, cell.y}));
}

void TerminalView::wheelEvent(QWheelEvent* event) {
  wheelRemainder_ += event->angleDelta().y();
  const int steps = int(wheelRemainder_ / kWheelStep);
  wheelRemainder_ -= steps * kWheelStep;
  if (steps != 0) scrollSteps(steps, event->position());
  event->accept();
}

void TerminalView::scrollSteps(int steps, QPointF local) {
  if (!terminal_ || steps == 0) return;
  if (terminal_->isUsingAltBuffer()) {
    if (!options_.scrollSimulation) return;
    const bool up = steps > 0;
    for (int i = 0; i < std::abs(steps); ++i) {
      if (!terminal_->mouseInput(up ? TerminalMouseButton::wheelUp : TerminalMouseButton::wheelDown,
                                 TerminalMouseButtonState::down, screenCellAt(local))) {
        terminal_->keyInput(up ? TerminalKey::up : TerminalKey::down);
      }
    }
    return;
  }
  if (scroll_.userScrollTo(scroll_.offset() - double(steps * kLinesPerWheelStep * cellHeight_))) {
    followBottom_ = scroll_.offset() >= scroll_.maxOffset();
  }
}

}  // namespace marovane::ui
