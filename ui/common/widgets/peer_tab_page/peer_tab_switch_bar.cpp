#include "common/widgets/peer_tab_page/peer_tab_switch_bar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <algorithm>

#include "base/accessible_role.h"
#include "common/refresh_wrapper/rebuild_listener.h"
#include "models/peer_tab_model/peer_tab_model.h"
#include "orlena_theme/my_theme.h"

namespace marovane::ui {

namespace {

constexpr int kIconPx = 20;
constexpr qreal kHoverRadius = 6;
constexpr int kBorder = 2;

}  // namespace

LineIcon peerTabIcon(int tab) {
  switch (tab) {
    case 0:
      return LineIcon::clock;
    case 1:
      return LineIcon::star;
    case 2:
      return LineIcon::compass;
    case 3:
      return LineIcon::addressBook;
    case 4:
      return LineIcon::deviceGroup;
    default:
      return LineIcon::help;
  }
}

int peerTabDropPosition(const QList<int>& centres, int x) {
  return int(std::count_if(centres.begin(), centres.end(), [x](int centre) { return centre < x; }));
}

PeerTabButton::PeerTabButton(int tab, const QString& name, const MyTheme& theme, QWidget* parent)
    : QWidget(parent), tab_(tab), theme_(theme) {
  setFixedSize(kWidth, kHeight);
  setName(name);
  setAccessibleRole(this, QAccessible::PageTab);
  setAccessibleChecked(this, false);
  setCursor(Qt::PointingHandCursor);
}

void PeerTabButton::setName(const QString& name) {
  setToolTip(name);
  setAccessibleName(name);
}

void PeerTabButton::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  setAccessibleChecked(this, selected);
  update();
}

QColor PeerTabButton::iconColor() const {
  const TabbarTheme& colors = theme_.current().tabbar;
  return selected_ ? colors.selectedIconColor : colors.unselectedIconColor;
}

void PeerTabButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = iconColor();
  if (!selected_ && hovered_) {
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kHoverRadius, kHoverRadius);
    painter.fillPath(background, palette().color(QPalette::Window).darker(108));
  }
  const QRectF icon((width() - kIconPx) / 2.0, (height() - kIconPx) / 2.0, kIconPx, kIconPx);
  paintLineIcon(painter, peerTabIcon(tab_), icon, colour);
  if (selected_) painter.fillRect(QRectF(0, height() - kBorder, width(), kBorder), colour);
}

void PeerTabButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void PeerTabButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

PeerTabSwitchBar::PeerTabSwitchBar(Setup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("peerTabSwitchBar"));
  // Read as one list of tabs, each announced with its name and whether it is current.
  setAccessibleRole(this, QAccessible::PageTabList);
  setAccessibleName(QStringLiteral("peer tabs"));
  setMinimumHeight(PeerTabButton::kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  for (int tab = 0; tab < int(buttons_.size()); ++tab) {
    auto* button = new PeerTabButton(tab, setup_.name ? setup_.name(tab) : QString::number(tab), setup_.theme, this);
    button->installEventFilter(this);
    buttons_[tab] = button;
  }
  // The theme's colours are read when painting: a change of theme only needs a repaint.
  connect(&setup_.theme, &MyTheme::themeChanged, this, [this] {
    for (PeerTabButton* button : buttons_) button->update();
    update();
  });
  onRebuild(this, [this] {
    if (!setup_.name) return;
    for (PeerTabButton* button : buttons_) button->setName(setup_.name(button->tab()));
  });
  refresh();
}

void PeerTabSwitchBar::refresh() {
  shown_ = setup_.model.visibleEnabledOrderedIndexs();
  for (PeerTabButton* button : buttons_) {
    button->setVisible(shown_.contains(button->tab()));
    button->setSelected(button->tab() == setup_.model.currentTab());
  }
  place();
}

void PeerTabSwitchBar::place() {
  int x = 0;
  for (int tab : shown_) {
    PeerTabButton* button = buttons_[tab];
    if (dragging_ && button == pressed_) {
      button->move(dragX_, 0);
      button->raise();
    } else {
      button->move(x, 0);
    }
    x += PeerTabButton::kWidth;
  }
  update();
}

void PeerTabSwitchBar::resizeEvent(QResizeEvent*) { place(); }

QList<int> PeerTabSwitchBar::slotCentres() const {
  // The buttons' places in the row; the dragged one counts where it started, so a position is
  // the one before it is taken out.
  QList<int> centres;
  for (qsizetype i = 0; i < shown_.size(); ++i) centres.append(int(i) * PeerTabButton::kWidth + PeerTabButton::kWidth / 2);
  return centres;
}

void PeerTabSwitchBar::finishDrag(int x) {
  const int tab = pressed_ ? pressed_->tab() : -1;
  dragging_ = false;
  pressed_ = nullptr;
  const int from = int(shown_.indexOf(tab));
  const int to = peerTabDropPosition(slotCentres(), x);
  // A drop right around its own place leaves the order as it is.
  if (from < 0 || to == from || to == from + 1) {
    place();
    return;
  }
  setup_.model.reorder(from, to);
}

bool PeerTabSwitchBar::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<PeerTabButton*>(watched);
  if (button == nullptr) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      if (press->button() == Qt::RightButton) {
        if (setup_.openVisibilityMenu) setup_.openVisibilityMenu(press->globalPosition().toPoint());
        return true;
      }
      if (press->button() != Qt::LeftButton) return false;
      pressed_ = button;
      pressAt_ = button->mapTo(this, press->position().toPoint());
      grabOffset_ = press->position().toPoint().x();
      dragging_ = false;
      return true;
    }
    case QEvent::MouseMove: {
      auto* move = static_cast<QMouseEvent*>(event);
      if (pressed_ != button || !(move->buttons() & Qt::LeftButton)) return false;
      const QPoint at = button->mapTo(this, move->position().toPoint());
      if (!dragging_ && (at - pressAt_).manhattanLength() < QApplication::styleHints()->startDragDistance()) return true;
      dragging_ = true;
      const int last = std::max(0, int(shown_.size()) - 1) * PeerTabButton::kWidth;
      dragX_ = std::clamp(at.x() - grabOffset_, 0, last);
      place();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* release = static_cast<QMouseEvent*>(event);
      if (release->button() != Qt::LeftButton || pressed_ != button) return false;
      if (dragging_) {
        finishDrag(dragX_ + PeerTabButton::kWidth / 2);
        return true;
      }
      pressed_ = nullptr;
      const bool inside = button->rect().contains(release->position().toPoint());
      if (inside && setup_.onTap && !(setup_.tapsFixed && setup_.tapsFixed())) setup_.onTap(button->tab());
      return true;
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void PeerTabSwitchBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && setup_.openVisibilityMenu) {
    setup_.openVisibilityMenu(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void PeerTabSwitchBar::paintEvent(QPaintEvent*) {
  if (!dragging_ || !pressed_) return;
  // Where the dragged tab will land.
  const int position = peerTabDropPosition(slotCentres(), dragX_ + PeerTabButton::kWidth / 2);
  QPainter painter(this);
  painter.fillRect(QRect(position * PeerTabButton::kWidth - 1, 4, 2, height() - 8),
                   setup_.theme.current().tabbar.selectedIconColor);
}

}  // namespace marovane::ui
