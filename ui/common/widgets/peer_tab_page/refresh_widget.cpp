#include "common/widgets/peer_tab_page/refresh_widget.h"

#include <QPainter>
#include <QPainterPath>

#include "base/observable_values.h"
#include "generated_bridge/bridge_result.h"

namespace marovane::ui {

namespace {

using namespace std::chrono_literals;

constexpr int kInner = 4;
constexpr int kSide = 1;
constexpr qreal kRadius = 6;
// How often a turn redraws.
constexpr auto kFrame = 16ms;

}  // namespace

RefreshWidget::RefreshWidget(std::function<void()> action, PaletteLineIcon icon, std::shared_ptr<ObservableFlag> spinning,
                             UiClock clock, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action)), icon_(std::move(icon)), spinning_(std::move(spinning)),
      clock_(std::move(clock)) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (isVisible()) addTurn();
    if (action_) action_();
  });
  if (spinning_) {
    connect(spinning_.get(), &ObservableFlag::changed, this, [this](bool on) {
      if (on) addTurn();
    });
  }
}

RefreshWidget::~RefreshWidget() { alive_->alive = false; }

QSize RefreshWidget::sizeHint() const { return {icon_.size + 2 * kInner + 2 * kSide, icon_.size + 2 * kInner}; }

void RefreshWidget::addTurn() {
  from_ = shown_;
  turns_ += 1;
  startedMs_ = clock_.nowMs ? clock_.nowMs() : 0;
  if (turning_) return;
  turning_ = true;
  bridge::runLogged(turn(this, alive_, clock_), "refresh turn");
}

bool RefreshWidget::step(std::int64_t nowMs) {
  const double done = double(nowMs - startedMs_) / kTurnMs;
  if (done < 1) {
    shown_ = from_ + (turns_ - from_) * done;
    update();
    return true;
  }
  shown_ = turns_;
  update();
  // A load still running asks for the next turn.
  if (spinning_ && spinning_->value()) {
    from_ = shown_;
    turns_ += 1;
    startedMs_ = nowMs;
    return true;
  }
  return false;
}

QCoro::Task<void> RefreshWidget::turn(RefreshWidget* widget, std::shared_ptr<Alive> alive, UiClock clock) {
  if (!clock.sleep || !clock.nowMs) {
    widget->shown_ = widget->turns_;
    widget->turning_ = false;
    co_return;
  }
  while (true) {
    co_await clock.sleep(kFrame);
    if (!alive->alive) co_return;
    if (!widget->step(clock.nowMs())) break;
  }
  widget->turning_ = false;
}

void RefreshWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(kSide, 0, -kSide, 0);
  if (hovered_) {
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(path, palette().color(QPalette::Window).darker(108));
  }
  PaletteLineIcon turned = icon_;
  turned.turn += shown_ * 360.0;
  paintLineIcon(painter, turned, box.center(), palette());
}

void RefreshWidget::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void RefreshWidget::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace marovane::ui
