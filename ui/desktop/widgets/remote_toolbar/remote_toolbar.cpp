#include "desktop/widgets/remote_toolbar/remote_toolbar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <chrono>
#include <exception>

#include "base/clock_timer.h"
#include "common/translate/translate.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/remote_toolbar/draggable_show_hide.h"
#include "desktop/widgets/remote_toolbar/toolbar_bar.h"
#include "desktop/widgets/remote_toolbar/toolbar_docking.h"
#include "desktop/widgets/remote_toolbar/toolbar_geometry.h"
#include "desktop/widgets/remote_toolbar/toolbar_icons.h"
#include "desktop/widgets/remote_toolbar/toolbar_state.h"
#include "desktop/widgets/remote_toolbar/toolbar_theme.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/peer_info/peer_info.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "models/state_global/state_global.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

constexpr auto kAutoHideDelay = std::chrono::seconds(5);

// The bar's surface: the menu-bar colour inside a 1 px border with radius-4 corners.
class BarFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    background_.paint(*this, painter, 0, [this](QPainter& onto) {
      onto.setRenderHint(QPainter::Antialiasing);
      onto.setPen(QPen(palette().color(QPalette::Mid), 1));
      onto.setBrush(palette().color(QPalette::Window));
      onto.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    });
  }

 private:
  CachedBackground background_;
};

// The bar scrolls along its edge when the page is too small for it; otherwise it is just its size.
class BarScroll : public QScrollArea {
 public:
  explicit BarScroll(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ToolbarBarScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    setAlongRow(true);
  }
  void setAlongRow(bool row) {
    setHorizontalScrollBarPolicy(row ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(row ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    updateGeometry();
  }
  QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QSize(); }
  QSize minimumSizeHint() const override {
    // Across the edge the bar keeps its thickness; along it, it may shrink and scroll.
    const QSize full = sizeHint();
    return horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded ? QSize(32, full.height()) : QSize(full.width(), 32);
  }
};

// Where the toolbar will land while a drag runs: the primary colour at 10% with a 1.5 px border at
// 55%, radius 6. Takes no pointer input.
class DragPreview : public QWidget {
 public:
  explicit DragPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ToolbarDragPreview"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = toolbar_theme::accent();
    fill.setAlphaF(0.10);
    QColor edge = toolbar_theme::accent();
    edge.setAlphaF(0.55);
    painter.setPen(QPen(edge, 1.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
  }
};

QPoint alignedCorner(ToolbarEdge edge, double fraction, QSize page, QSize box) {
  const QPointF a = alignmentForEdge(edge, fraction);
  return QPoint(qRound((page.width() - box.width()) * (a.x() + 1) / 2),
                qRound((page.height() - box.height()) * (a.y() + 1) / 2));
}

}  // namespace

RemoteToolbar::RemoteToolbar(WindowContext& context, RemoteToolbarInputs inputs, QWidget* page)
    : QWidget(page), context_(context), inputs_(std::move(inputs)), page_(page) {
  setObjectName(QStringLiteral("RemoteToolbar"));
  // The page paints black behind the image; the toolbar takes the application's colours.
  setPalette(QGuiApplication::palette());
  auto ffi = inputs_.ffi;
  docking_ = new ToolbarDocking(context, ffi, this);
  collapse_ = inputs_.toolbarState ? inputs_.toolbarState : new ToolbarState(ffi->bridge(), this);
  preview_ = new DragPreview(page);
  preview_->hide();

  auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  barFrame_ = new BarFrame(this);
  auto* barLayout = new QBoxLayout(QBoxLayout::LeftToRight, barFrame_);
  barLayout->setContentsMargins(1, 1, 1, 1);
  auto* scroll = new BarScroll(barFrame_);
  barScroll_ = scroll;
  bar_ = new ToolbarBar(context, inputs_.peerId, ffi, scroll);
  scroll->setWidget(bar_);
  barLayout->addWidget(scroll);
  if (inputs_.displayMenuFactory) {
    const QPointer<RemoteToolbar> self(this);
    bar_->setDisplayMenu(inputs_.displayMenuFactory([self](bool on) {
      if (self) self->setFullscreen(on);
    }));
  }
  const Translator translate(coreTranslate(ffi->bridge()), ffi->platformFFI().localeName());
  strip_ = new DraggableShowHide(*docking_, *collapse_, context.stateGlobal(), ffi, translate, docking_->multiEdge(),
                                 [this](bool on) { setFullscreen(on); }, page, this);

  connect(docking_, &ToolbarDocking::changed, this, &RemoteToolbar::rebuild);
  connect(docking_, &ToolbarDocking::previewChanged, this, &RemoteToolbar::placePreview);
  connect(collapse_, &ToolbarState::collapseChanged, this, &RemoteToolbar::rebuild);
  connect(collapse_, &ToolbarState::initializedChanged, this, &RemoteToolbar::rebuild);
  connect(collapse_, &ToolbarState::hideChanged, this, &RemoteToolbar::rebuild);
  connect(&ffi->ffiModel().pi(), &PeerInfo::isSetChanged, this, [this] {
    if (!docking_->loaded()) bridge::runLogged(docking_->syncDockingOptions(false), "toolbar docking sync");
  });
  page->installEventFilter(this);
  // Buttons come and go with the session's state: the bar's new size places the toolbar anew.
  bar_->installEventFilter(this);

  autoHide_ = std::make_unique<ClockTimer>(context.clock());
  const bool force = docking_->applyCachedAtStart();
  docking_->afterNextFrame([self = QPointer<RemoteToolbar>(this), force, session = ffi->sessionId()] {
    if (!self) return;
    bridge::runLogged(
        [](QPointer<RemoteToolbar> toolbar, bool forced, bridge::SessionId id) -> QCoro::Task<void> {
          // A failed first read still leaves the session a toolbar to reach its menus with.
          std::exception_ptr failure;
          try {
            co_await toolbar->docking_->syncDockingOptions(forced);
          } catch (...) {
            failure = std::current_exception();
          }
          if (failure && toolbar) toolbar->docking_->showFallbackPlacement();
          if (toolbar) co_await toolbar->collapse_->init(id);
          if (failure) std::rethrow_exception(failure);
        }(self, force, session),
        "toolbar first placement");
  });
  if (inputs_.setOnEnterOrLeaveImage) {
    inputs_.setOnEnterOrLeaveImage(reinterpret_cast<std::uintptr_t>(this),
                                   [self = QPointer<RemoteToolbar>(this)](bool entered) {
                                     if (!self) return;
                                     if (entered) self->triggerAutoHide();
                                     self->cursorOverImage_ = entered;
                                   });
  }
  rebuild();
}

RemoteToolbar::~RemoteToolbar() {
  docking_->dispose();
  if (inputs_.removeOnEnterOrLeaveImage) inputs_.removeOnEnterOrLeaveImage(reinterpret_cast<std::uintptr_t>(this));
  if (page_) page_->removeEventFilter(this);
  delete preview_;
}

bool RemoteToolbar::shown() const {
  const bool hidden = collapse_->hide();
  return collapse_->initialized() && docking_->loaded() && !hidden;
}

void RemoteToolbar::updateInputs() {
  docking_->afterNextFrame([self = QPointer<RemoteToolbar>(this)] {
    if (self) bridge::runLogged(self->docking_->syncDockingOptions(false), "toolbar docking sync");
  });
}

void RemoteToolbar::setFullscreen(bool on) { context_.stateGlobal().setFullscreen(on); }

void RemoteToolbar::triggerAutoHide() {
  autoHide_->start(kAutoHideDelay, [self = QPointer<RemoteToolbar>(this)] {
    if (self) self->autoHideProc();
  });
}

void RemoteToolbar::autoHideProc() {
  if (collapse_->pin()) return;
  if (!collapse_->collapse() && cursorOverImage_ && !docking_->dragging()) collapse_->setCollapse(true);
}

void RemoteToolbar::setHiddenByPage(bool hidden) {
  if (hidden == hiddenByPage_) return;
  hiddenByPage_ = hidden;
  rebuild();
}

void RemoteToolbar::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  if (!shown() || hiddenByPage_) {
    hide();
    preview_->hide();
    return;
  }
  const ToolbarEdge edge = docking_->edge();
  const bool collapsed = collapse_->collapse();
  // The strip remembers the multi-edge setting it was built under: a changed setting needs a new one.
  if (strip_->property("multiEdge").isValid() && strip_->property("multiEdge").toBool() != docking_->multiEdge()) {
    // Not deleted at once: the rebuild may come from one of the old strip's own buttons.
    layout()->removeWidget(strip_);
    strip_->hide();
    strip_->deleteLater();
    auto ffi = inputs_.ffi;
    const Translator translate(coreTranslate(ffi->bridge()), ffi->platformFFI().localeName());
    strip_ = new DraggableShowHide(*docking_, *collapse_, context_.stateGlobal(), ffi, translate,
                                   docking_->multiEdge(), [this](bool on) { setFullscreen(on); }, page_, this);
  }
  strip_->setProperty("multiEdge", docking_->multiEdge());
  auto* layout = static_cast<QBoxLayout*>(this->layout());
  layout->removeWidget(barFrame_);
  layout->removeWidget(strip_);
  const bool horizontal = isHorizontalEdge(edge);
  layout->setDirection(horizontal ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  // The handle faces the middle of the page.
  const bool barFirst = edge == ToolbarEdge::top || edge == ToolbarEdge::left;
  const Qt::Alignment across = horizontal ? Qt::AlignHCenter : Qt::AlignVCenter;
  if (barFirst) {
    layout->addWidget(barFrame_, 0, across);
    layout->addWidget(strip_, 0, across);
  } else {
    layout->addWidget(strip_, 0, across);
    layout->addWidget(barFrame_, 0, across);
  }
  bar_->setEdge(edge);
  static_cast<BarScroll*>(barScroll_)->setAlongRow(horizontal);
  strip_->setEdge(edge);
  barFrame_->setVisible(!collapsed);
  strip_->setVisible(!docking_->dragging());
  show();
  place();
  if (!collapsed && !docking_->dragging()) triggerAutoHide();
  measureAfterFrame();
}

void RemoteToolbar::place() {
  if (!page_) return;
  // The bar's size may have changed since the layouts last asked: each level is asked anew.
  barScroll_->updateGeometry();
  barFrame_->updateGeometry();
  layout()->activate();
  QSize box = sizeHint().boundedTo(page_->size());
  resize(box);
  move(alignedCorner(docking_->edge(), docking_->fraction(), page_->size(), box));
  raise();
  placePreview();
}

void RemoteToolbar::placePreview() {
  const auto edge = docking_->previewEdge();
  const auto fraction = docking_->previewFraction();
  if (!page_ || !docking_->dragging() || !edge || !fraction) {
    preview_->hide();
    if (strip_) strip_->setVisible(isVisible() && !docking_->dragging());
    return;
  }
  strip_->setVisible(false);
  const QSize box = toolbarSizeForEdge(*edge, docking_->toolbarSize()).toSize();
  preview_->setGeometry(QRect(alignedCorner(*edge, *fraction, page_->size(), box), box));
  preview_->show();
  preview_->raise();
  if (auto* image = strip_->dragImage()) image->raise();
}

void RemoteToolbar::measureAfterFrame() {
  docking_->afterNextFrame([self = QPointer<RemoteToolbar>(this)] {
    if (!self || self->docking_->dragging() || !self->isVisible()) return;
    self->docking_->setToolbarSize(QSizeF(self->size()));
  });
}

bool RemoteToolbar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == page_ && event->type() == QEvent::Resize && isVisible()) place();
  if (watched == bar_ && event->type() == QEvent::Resize && isVisible() && !docking_->dragging()) {
    place();
    measureAfterFrame();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace marovane::ui
