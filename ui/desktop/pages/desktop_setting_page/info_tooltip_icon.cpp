#include "desktop/pages/desktop_setting_page/info_tooltip_icon.h"

#include <QEvent>
#include <QPainter>
#include <QToolTip>

#include "base/follow_palette.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_setting_page/settings_env.h"
#include "desktop/pages/desktop_setting_page/settings_icons.h"

namespace marovane::ui {

namespace {

// The room between a help mark and its tip above it.
constexpr int kTipGap = 4;

QPixmap helpMarkPixmap(const QColor& colour) {
  return settings_icons::drawn(16, [&colour](QPainter& painter) {
    painter.setPen(QPen(colour, 1.4));
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
  });
}

}  // namespace

void showHelpMark(QLabel* label) {
  followPalette(label, QPalette::PlaceholderText, [label](const QColor& hint) { label->setPixmap(helpMarkPixmap(hint)); });
}

InfoTooltipIcon::InfoTooltipIcon(SettingsEnv& env, const QString& tipKey, QWidget* parent)
    : QLabel(parent),
      tip_(env.tr(tipKey)),
      hover_(env.context.clock()),
      hide_(env.context.clock()),
      leave_(env.context.clock()) {
  setObjectName(QStringLiteral("InfoTooltipIcon"));
  showHelpMark(this);
  setContentsMargins(6, 0, 6, 0);
  // Read by screen readers; the tip itself opens on its own timing below.
  setAccessibleDescription(tip_);
  setAttribute(Qt::WA_Hover);
}

InfoTooltipIcon::~InfoTooltipIcon() { delete tipWindow_; }

bool InfoTooltipIcon::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      return true;  // the toolkit's own delay is not ours
    case QEvent::Enter:
      overMark_ = true;
      leave_.cancel();
      if (!shown_) hover_.start(kRest, [this] { showTip(); });
      break;
    case QEvent::Leave:
      overMark_ = false;
      hover_.cancel();
      leaveSoon();
      break;
    case QEvent::Hide:
      hideTip();
      break;
    case QEvent::Move:
      placeTip();
      break;
    case QEvent::MouseButtonPress:
      showTip();
      event->accept();
      return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // The mark is a question, not a part of the row: the row it stands in (a check box that
      // toggles on a release) must not see the click.
      event->accept();
      return true;
    default:
      break;
  }
  return QLabel::event(event);
}

bool InfoTooltipIcon::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == tipWindow_) {
    if (type == QEvent::Enter) {
      overTip_ = true;
      leave_.cancel();
    } else if (type == QEvent::Leave) {
      overTip_ = false;
      leaveSoon();
    }
  } else if (shown_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Hide || type == QEvent::Show)) {
    placeTip();
  }
  return QLabel::eventFilter(watched, event);
}

void InfoTooltipIcon::showTip() {
  shown_ = true;
  // The toolkit's tip opens below the point it is given; this one stands above the mark, centred
  // on it, in the tips' own colours and font.
  if (!tipWindow_) {
    tipWindow_ = new QLabel(tip_, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    tipWindow_->setObjectName(QStringLiteral("infoTooltip"));
    tipWindow_->setAttribute(Qt::WA_ShowWithoutActivating);
    tipWindow_->setAttribute(Qt::WA_Hover);
    tipWindow_->setPalette(QToolTip::palette());
    tipWindow_->setFont(QToolTip::font());
    tipWindow_->setFrameShape(QFrame::Box);
    tipWindow_->setMargin(4);
    tipWindow_->setWordWrap(true);
    tipWindow_->setMaximumWidth(360);
    tipWindow_->installEventFilter(this);
  }
  watchMarksPlace();
  tipWindow_->adjustSize();
  placeTip();
  hide_.start(kLongest, [this] { hideTip(); });
}

void InfoTooltipIcon::placeTip() {
  if (!tipWindow_ || !shown_) return;
  // Out of sight (scrolled away, or in a page that went): the tip goes with the mark.
  if (!isVisible() || visibleRegion().isEmpty()) {
    hideTip();
    return;
  }
  const QPoint top = mapToGlobal(QPoint(width() / 2, 0));
  tipWindow_->move(top - QPoint(tipWindow_->width() / 2, tipWindow_->height() + kTipGap));
  tipWindow_->show();
}

void InfoTooltipIcon::leaveSoon() {
  if (!shown_) return;
  leave_.start(kCrossing, [this] {
    if (!overMark_ && !overTip_) hideTip();
  });
}

void InfoTooltipIcon::watchMarksPlace() {
  for (const QPointer<QWidget>& widget : watched_) {
    if (widget) widget->removeEventFilter(this);
  }
  watched_.clear();
  for (QWidget* at = parentWidget(); at != nullptr; at = at->parentWidget()) {
    at->installEventFilter(this);
    watched_.emplace_back(at);
  }
}

void InfoTooltipIcon::hideTip() {
  shown_ = false;
  overTip_ = false;
  hide_.cancel();
  leave_.cancel();
  if (tipWindow_) tipWindow_->hide();
}

}  // namespace marovane::ui
