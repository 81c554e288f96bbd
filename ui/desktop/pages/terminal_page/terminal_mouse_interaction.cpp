#include "desktop/pages/terminal_page/terminal_mouse_interaction.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>
#include <QVBoxLayout>

#include "models/terminal_mouse_handler/terminal_mouse_handler.h"

namespace marovane::ui {

namespace {

using namespace std::chrono_literals;

constexpr auto kAutoScrollPeriod = 50ms;

}  // namespace

TerminalMouseInteraction::TerminalMouseInteraction(Params params, QWidget* parent)
    : QWidget(parent),
      terminal_(params.terminal),
      controller_(params.controller),
      clock_(std::move(params.clock)),
      reporter_(params.controller, [&] {
        TerminalMouseDragReporter::Hooks hooks = std::move(params.reporter);
        if (!hooks.defer) hooks.defer = [this](std::function<void()> step) { defer(std::move(step)); };
        return hooks;
      }()) {
  setObjectName(QStringLiteral("TerminalMouseInteraction"));
  scroll_ = std::make_unique<TerminalScrollController>([this] { return terminal_; });
  view_ = new TerminalView(*terminal_, *params.controller, *scroll_, std::move(params.view), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  setFocusProxy(view_);
  view_->viewport()->installEventFilter(this);
  view_->viewport()->setMouseTracking(true);
  // The terminal's own handler (the model's, without a pointer) is kept and comes back at the end.
  mouseHandler_ = std::make_shared<WheelButtonFixMouseHandler>([this] { return cellAtPointer(); });
  previousHandler_ = terminal_->mouseHandler;
  terminal_->mouseHandler = mouseHandler_;
}

TerminalMouseInteraction::~TerminalMouseInteraction() {
  reporter_.cancel();
  clearSelectionDrag();
  restoreMouseHandler();
}

void TerminalMouseInteraction::restoreMouseHandler() {
  if (terminal_ && terminal_->mouseHandler == mouseHandler_) terminal_->mouseHandler = previousHandler_;
}

void TerminalMouseInteraction::setController(TerminalController& controller) {
  if (controller_ == &controller) return;
  controller_ = &controller;
  reporter_.updateController(&controller);
  clearSelectionDrag();
}

void TerminalMouseInteraction::defer(std::function<void()> step) { QTimer::singleShot(0, this, std::move(step)); }

TerminalViewState* TerminalMouseInteraction::viewState() const {
  return view_ != nullptr && view_->isLaidOut() ? view_ : nullptr;
}

TerminalPointerEvent TerminalMouseInteraction::pointerEvent(const QMouseEvent& event) const {
  TerminalPointerEvent pointer;
  const QPointingDevice* device = event.pointingDevice();
  pointer.isMouse = device == nullptr || device->type() == QInputDevice::DeviceType::Mouse;
  pointer.pointer = event.points().isEmpty() ? 0 : event.points().front().id();
  pointer.primaryDown = event.buttons().testFlag(Qt::LeftButton);
  pointer.localPosition = event.position();
  pointer.globalPosition = event.globalPosition();
  return pointer;
}

bool TerminalMouseInteraction::eventFilter(QObject* watched, QEvent* event) {
  if (view_ == nullptr || watched != view_->viewport()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      lastGlobalPosition_ = mouse->globalPosition();
      if (mouse->button() == Qt::LeftButton) handlePointerDown(*mouse);
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      lastGlobalPosition_ = mouse->globalPosition();
      handlePointerMove(*mouse);
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      lastGlobalPosition_ = mouse->globalPosition();
      if (mouse->button() == Qt::LeftButton) handlePointerEnd(*mouse);
      break;
    }
    case QEvent::Wheel:
      lastGlobalPosition_ = static_cast<QWheelEvent*>(event)->globalPosition();
      break;
    case QEvent::Leave:
      break;
    default:
      break;
  }
  // Only watched: the view handles every event itself as well.
  return false;
}

void TerminalMouseInteraction::handlePointerDown(const QMouseEvent& event) {
  const TerminalPointerEvent pointer = pointerEvent(event);
  if (reporter_.handleDown(pointer, *terminal_, viewState())) {
    clearSelectionDrag();
    return;
  }
  if (!pointer.isMouse || !pointer.primaryDown) return;
  clearSelectionDrag();
  TerminalViewState* view = viewState();
  if (view == nullptr) return;
  selectionDrag_ = SelectionDrag{pointer.pointer, terminal_->createAnchor(view->cellAt(pointer.localPosition)),
                                 terminal_->buffer(), pointer.localPosition};
}

void TerminalMouseInteraction::handlePointerMove(const QMouseEvent& event) {
  const TerminalPointerEvent pointer = pointerEvent(event);
  if (reporter_.handleMove(pointer, *terminal_, viewState())) return;
  if (!selectionDrag_ || selectionDrag_->pointer != pointer.pointer) return;
  TerminalViewState* view = viewState();
  if (pointer.isMouse && pointer.primaryDown && view != nullptr && selectionDrag_->anchor.attached()) {
    selectionDrag_->lastLocal = pointer.localPosition;
    setScrollDirection(directionFor(pointer.localPosition, view->size()));
    if (autoScrolled_) {
      // After the view's own selection of this move: the anchor's cell, not the press position.
      defer([this] { scrollSelection(false); });
    }
    return;
  }
  clearSelectionDrag();
}

void TerminalMouseInteraction::handlePointerEnd(const QMouseEvent& event) {
  const TerminalPointerEvent pointer = pointerEvent(event);
  const bool handled = reporter_.handleEnd(pointer, *terminal_, viewState());
  if (!handled && (!selectionDrag_ || selectionDrag_->pointer != pointer.pointer)) return;
  if (autoScrolled_) scrollSelection(false);
  clearSelectionDrag();
}

void TerminalMouseInteraction::clearSelectionDrag() {
  if (selectionDrag_) selectionDrag_->anchor.release();
  selectionDrag_.reset();
  autoScrolled_ = false;
  stopAutoScroll();
}

int TerminalMouseInteraction::directionFor(QPointF local, QSizeF size) {
  if (local.y() < 0) return -1;
  if (local.y() >= size.height()) return 1;
  return 0;
}

void TerminalMouseInteraction::stopAutoScroll() {
  ++*autoScrollGeneration_;
  direction_ = 0;
}

void TerminalMouseInteraction::setScrollDirection(int direction) {
  if (direction == direction_) return;
  stopAutoScroll();
  direction_ = direction;
  if (direction == 0) return;
  scrollSelection(true);
  if (direction_ == 0) return;
  scheduleAutoScrollTick(*autoScrollGeneration_);
}

void TerminalMouseInteraction::scheduleAutoScrollTick(int generation) {
  // One line every 50 ms on the window's clock until the direction changes or the end is reached.
  clock_.later(kAutoScrollPeriod, [this, generation, token = std::weak_ptr<int>(autoScrollGeneration_)] {
    auto current = token.lock();
    if (!current || *current != generation) return;
    scrollSelection(true);
    if (direction_ != 0 && *autoScrollGeneration_ == generation) scheduleAutoScrollTick(generation);
  });
}

void TerminalMouseInteraction::scrollSelection(bool scrolling) {
  TerminalViewState* view = viewState();
  if (view == nullptr || !selectionDrag_ || !scroll_->hasPosition()) return;
  if (selectionDrag_->buffer != terminal_->buffer() || !selectionDrag_->anchor.attached()) {
    clearSelectionDrag();
    return;
  }
  if (scrolling) {
    const double target = std::clamp(scroll_->offset() + view->lineHeight() * direction_, 0.0, scroll_->maxOffset());
    if (target != scroll_->offset()) {
      scroll_->jumpTo(target);
      autoScrolled_ = true;
    } else {
      stopAutoScroll();
    }
  }
  view->selectCharacters(view->localPositionOf(selectionDrag_->anchor.offset()), selectionDrag_->lastLocal);
}

std::optional<CellOffset> TerminalMouseInteraction::cellAtPointer() const {
  TerminalViewState* view = viewState();
  if (view == nullptr || !lastGlobalPosition_) return std::nullopt;
  return terminal_->screenCellOf(view->cellAt(view->globalToLocal(*lastGlobalPosition_)));
}

}  // namespace marovane::ui
