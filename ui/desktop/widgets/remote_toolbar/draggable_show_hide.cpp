#include "desktop/widgets/remote_toolbar/draggable_show_hide.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "desktop/widgets/remote_toolbar/monitor_cycle.h"
#include "desktop/widgets/remote_toolbar/toolbar_docking.h"
#include "desktop/widgets/remote_toolbar/toolbar_icons.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "desktop/widgets/remote_toolbar/toolbar_theme.h"
#include "generated_bridge/bridge_result.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"

namespace marovane::ui {

namespace {

constexpr int kIcon = 20;
constexpr double kRadius = 5;

// A 20 px picture button: transparent, the hover colour at 15% under the pointer.
class StripButton : public QAbstractButton {
 public:
  explicit StripButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(kIcon, kIcon);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }
  void setPicture(const QString& svg) {
    svg_ = svg;
    setProperty("picture", svg);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
      QColor hover = toolbar_theme::accent();
      hover.setAlphaF(0.15);
      painter.fillRect(rect(), hover);
    }
    painter.drawPixmap(0, 0, picture_.get(svg_, palette().color(QPalette::WindowText), kIcon, devicePixelRatioF()));
  }

 private:
  QString svg_;
  ToolbarPicture picture_;
};

// The drag grip; its pointer steps go to the strip in page coordinates.
class DragGrip : public QWidget {
 public:
  DragGrip(DraggableShowHide* strip, QWidget* parent) : QWidget(parent), strip_(strip) {
    setFixedSize(kIcon, kIcon);
    setCursor(Qt::OpenHandCursor);
  }
  void setPicture(const QString& svg) {
    svg_ = svg;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_.get(svg_, palette().color(QPalette::WindowText), kIcon, devicePixelRatioF()));
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    strip_->gripPressed(pagePos(event));
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) strip_->gripMoved(pagePos(event));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) strip_->gripReleased();
  }

 private:
  QPointF pagePos(QMouseEvent* event) const {
    QWidget* page = strip_->property("page").value<QWidget*>();
    return page ? QPointF(page->mapFromGlobal(event->globalPosition().toPoint())) : event->position();
  }
  DraggableShowHide* strip_;
  QString svg_;
  ToolbarPicture picture_;
};

QString chevron(ToolbarEdge edge, bool collapsed) {
  // Towards the edge when a press collapses, away from it when a press expands.
  switch (edge) {
    case ToolbarEdge::right:
      return collapsed ? QStringLiteral("assets/chevron_left.svg") : QStringLiteral("assets/chevron_right.svg");
    case ToolbarEdge::bottom:
      return collapsed ? QStringLiteral("assets/chevron_up.svg") : QStringLiteral("assets/chevron_down.svg");
    case ToolbarEdge::left:
      return collapsed ? QStringLiteral("assets/chevron_right.svg") : QStringLiteral("assets/chevron_left.svg");
    case ToolbarEdge::top:
      break;
  }
  return collapsed ? QStringLiteral("assets/chevron_down.svg") : QStringLiteral("assets/chevron_up.svg");
}

}  // namespace

DraggableShowHide::DraggableShowHide(ToolbarDocking& docking, ToolbarState& collapse, StateGlobal& state,
                                     std::weak_ptr<FFI> ffi, Translator translate, bool multiEdge,
                                     std::function<void(bool)> setFullscreen, QWidget* page, QWidget* parent)
    : QWidget(parent),
      docking_(docking),
      collapse_(collapse),
      state_(state),
      ffi_(std::move(ffi)),
      translate_(std::move(translate)),
      multiEdge_(multiEdge),
      setFullscreen_(std::move(setFullscreen)),
      page_(page),
      tracker_(docking, multiEdge) {
  setObjectName(QStringLiteral("DraggableShowHide"));
  setProperty("page", QVariant::fromValue<QWidget*>(page));
  layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  layout_->setContentsMargins(4, 0, 4, 0);
  layout_->setSpacing(4);
  grip_ = new DragGrip(this, this);
  layout_->addWidget(grip_);
  // The display switch of the collapsed toolbar.
  auto* monitor = new StripButton(this);
  monitorSwitch_ = monitor;
  monitor->setPicture(QStringLiteral("assets/display_switcher.svg"));
  connect(monitor, &QAbstractButton::clicked, this, [this] {
    if (auto f = ffi_.lock()) MonitorCycle(f->peerId(), f).next();
  });
  layout_->addWidget(monitor);
  auto* fullscreen = new StripButton(this);
  fullscreen_ = fullscreen;
  connect(fullscreen, &QAbstractButton::clicked, this, [this] {
    if (setFullscreen_) setFullscreen_(!state_.isFullscreen());
  });
  layout_->addWidget(fullscreen);
  auto* showHide = new StripButton(this);
  showHide_ = showHide;
  connect(showHide, &QAbstractButton::clicked, this, [this] {
    if (auto f = ffi_.lock()) bridge::runLogged(collapse_.switchCollapse(f->sessionId()), "switchCollapse");
  });
  layout_->addWidget(showHide);
  connect(&state_, &StateGlobal::changed, this, &DraggableShowHide::refresh);
  connect(&collapse_, &ToolbarState::collapseChanged, this, &DraggableShowHide::refresh);
  tracker_.readBounds();
  setEdge(docking.edge());
}

DraggableShowHide::~DraggableShowHide() {
  if (dragImage_) dragImage_->deleteLater();
}

void DraggableShowHide::setEdge(ToolbarEdge edge) {
  edge_ = edge;
  const bool horizontal = isHorizontalEdge(edge);
  layout_->setDirection(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  layout_->setContentsMargins(horizontal ? 4 : 0, horizontal ? 0 : 4, horizontal ? 4 : 0, horizontal ? 0 : 4);
  if (horizontal) {
    setFixedHeight(kThickness);
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    setFixedWidth(kThickness);
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
  static_cast<DragGrip*>(grip_)->setPicture(horizontal ? QStringLiteral("assets/drag_dots.svg")
                                                       : QStringLiteral("assets/drag_bars.svg"));
  refresh();
}

void DraggableShowHide::refresh() {
  if (auto f = ffi_.lock()) {
    const bool showSwitch = collapse_.collapse() && minimizedMonitorSwitchVisible(*f, f->peerId());
    if (showSwitch) {
      const MonitorCycle cycle(f->peerId(), f);
      monitorSwitch_->setToolTip(cycle.tooltip(translate_(QStringLiteral("Switch display"))));
    }
    monitorSwitch_->setVisible(showSwitch);
  }
  const bool full = state_.isFullscreen();
  auto* fullscreen = static_cast<StripButton*>(fullscreen_);
  fullscreen->setPicture(full ? QStringLiteral("assets/fullscreen_exit.svg") : QStringLiteral("assets/fullscreen.svg"));
  fullscreen->setToolTip(translate_(full ? QStringLiteral("Exit Fullscreen") : QStringLiteral("Fullscreen")));
  const bool collapsed = collapse_.collapse();
  auto* showHide = static_cast<StripButton*>(showHide_);
  showHide->setPicture(chevron(edge_, collapsed));
  showHide->setToolTip(translate_(collapsed ? QStringLiteral("Show Toolbar") : QStringLiteral("Hide Toolbar")));
  update();
}

void DraggableShowHide::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  background_.paint(*this, painter, static_cast<qint64>(edge_), [this](QPainter& onto) {
    onto.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Square corners on the docking edge's side, rounded ones towards the page.
    const bool roundTop = edge_ == ToolbarEdge::bottom || edge_ == ToolbarEdge::left || edge_ == ToolbarEdge::right;
    const bool roundBottom = edge_ == ToolbarEdge::top || edge_ == ToolbarEdge::left || edge_ == ToolbarEdge::right;
    const bool roundLeft = edge_ != ToolbarEdge::left;
    const bool roundRight = edge_ != ToolbarEdge::right;
    auto r = [&](bool a, bool b) { return a && b ? kRadius : 0.0; };
    const double tl = r(roundTop, roundLeft), tr = r(roundTop, roundRight), br = r(roundBottom, roundRight),
                 bl = r(roundBottom, roundLeft);
    QPainterPath path;
    path.moveTo(box.left() + tl, box.top());
    path.lineTo(box.right() - tr, box.top());
    path.quadTo(box.right(), box.top(), box.right(), box.top() + tr);
    path.lineTo(box.right(), box.bottom() - br);
    path.quadTo(box.right(), box.bottom(), box.right() - br, box.bottom());
    path.lineTo(box.left() + bl, box.bottom());
    path.quadTo(box.left(), box.bottom(), box.left(), box.bottom() - bl);
    path.lineTo(box.left(), box.top() + tl);
    path.quadTo(box.left(), box.top(), box.left() + tl, box.top());
    onto.fillPath(path, palette().color(QPalette::Window));
    onto.setPen(QPen(palette().color(QPalette::Mid), 1));
    onto.drawPath(path);
  });
}

void DraggableShowHide::gripPressed(QPointF pagePos) {
  pressedAt_ = pagePos;
  dragStarted_ = false;
  tracker_.pointerDown(pagePos);
}

void DraggableShowHide::gripMoved(QPointF pagePos) {
  if (!pressedAt_ || !page_) return;
  const QSizeF view = page_->size();
  if (!dragStarted_) {
    dragStarted_ = true;
    // The picture keeps the grip's offset from the pointer.
    imageGrab_ = *pressedAt_ - QPointF(mapTo(page_, QPoint(0, 0)));
    auto* image = new QLabel(page_);
    image->setObjectName(QStringLiteral("ToolbarDragImage"));
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setPixmap(grab());
    image->resize(size());
    image->show();
    image->raise();
    dragImage_ = image;
    tracker_.start(view);
  }
  moveDragImage(pagePos);
  tracker_.update(pagePos, view);
}

void DraggableShowHide::moveDragImage(QPointF pagePos) {
  if (!dragImage_) return;
  QPointF corner = pagePos - imageGrab_;
  // Without multi-edge docking the picture moves only along the top edge.
  if (!multiEdge_ && pressedAt_) corner.setY(pressedAt_->y() - imageGrab_.y());
  dragImage_->move(corner.toPoint());
}

void DraggableShowHide::gripReleased() {
  const bool started = dragStarted_;
  pressedAt_.reset();
  dragStarted_ = false;
  if (dragImage_) dragImage_->deleteLater();
  if (started) tracker_.commit();
}

}  // namespace marovane::ui
