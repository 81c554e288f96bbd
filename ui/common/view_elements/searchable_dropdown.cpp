#include "common/view_elements/searchable_dropdown.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "base/accessible_role.h"

namespace marovane::ui {

namespace {

constexpr int kRowHeight = 28;
constexpr int kDividerHeight = 9;
constexpr int kMaxListHeight = 280;
constexpr int kArrow = 8;

// An entry of the open list: its text on one line, cut with an ellipsis to the row's width.
class DropdownRow : public QPushButton {
 public:
  DropdownRow(QString text, bool current, QWidget* parent) : QPushButton(parent), full_(std::move(text)), current_(current) {
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(kRowHeight);
    setToolTip(full_);
    setAccessibleName(full_);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (underMouse() || current_) {
      QColor tint = palette().color(QPalette::Highlight);
      tint.setAlphaF(current_ ? 0.18f : 0.08f);
      painter.fillRect(rect(), tint);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect box = rect().adjusted(10, 0, -10, 0);
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(full_, Qt::ElideRight, box.width()));
  }

 private:
  QString full_;
  bool current_;
};

}  // namespace

SearchableDropdown::SearchableDropdown(QString searchHint, QWidget* parent)
    : QAbstractButton(parent), searchHint_(std::move(searchHint)) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (isOpen()) {
      close();
    } else {
      open();
    }
  });
}

SearchableDropdown::~SearchableDropdown() { delete panel_.data(); }

void SearchableDropdown::setEntries(QList<Entry> entries, const QString& currentValue) {
  if (entries == entries_ && currentValue == current_) return;
  entries_ = std::move(entries);
  current_ = currentValue;
  setAccessibleName(currentText());
  setToolTip(currentText());
  update();
  if (isOpen()) {
    // The open list shows what is there now.
    close();
    open();
  }
}

QString SearchableDropdown::currentText() const {
  for (const Entry& entry : entries_) {
    if (!entry.divider && entry.value == current_) return entry.text;
  }
  return current_;
}

QSize SearchableDropdown::sizeHint() const { return {160, 30}; }

void SearchableDropdown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor text = isEnabled() ? palette().color(QPalette::WindowText) : palette().color(QPalette::Disabled, QPalette::WindowText);
  QColor frame = text;
  frame.setAlphaF(0.25f);
  painter.setPen(QPen(frame, 1));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  const QRect box = rect().adjusted(8, 0, -(kArrow + 16), 0);
  painter.setPen(text);
  painter.drawText(box, Qt::AlignCenter, fontMetrics().elidedText(currentText(), Qt::ElideRight, box.width()));
  const QPointF tip(width() - 12, height() / 2.0 + kArrow / 4.0);
  QPolygonF arrow({QPointF(tip.x() - kArrow / 2.0, tip.y() - kArrow / 2.0), QPointF(tip.x() + kArrow / 2.0, tip.y() - kArrow / 2.0),
                   tip});
  painter.setPen(Qt::NoPen);
  painter.setBrush(text);
  painter.drawPolygon(arrow);
}

void SearchableDropdown::open() {
  if (isOpen() || !isEnabled()) return;
  QWidget* top = window();
  auto* panel = new QFrame(top);
  panel->setObjectName(QStringLiteral("dropdownPanel"));
  panel->setAttribute(Qt::WA_StyledBackground);
  panel->setStyleSheet(QStringLiteral("#dropdownPanel{background:palette(base);border:1px solid rgba(0,0,0,40);border-radius:6px;}"));
  setAccessibleRole(panel, QAccessible::PopupMenu);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(2);
  search_ = new QLineEdit(panel);
  search_->setObjectName(QStringLiteral("dropdownSearch"));
  search_->setPlaceholderText(searchHint_);
  search_->setAccessibleName(searchHint_);
  search_->installEventFilter(this);
  column->addWidget(search_);
  auto* scroll = new QScrollArea(panel);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget(scroll);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows_.clear();
  for (const Entry& entry : entries_) {
    if (entry.divider) {
      auto* line = new QFrame(list);
      line->setFrameShape(QFrame::HLine);
      line->setEnabled(false);
      line->setFixedHeight(kDividerHeight);
      rows->addWidget(line);
      rows_.append(line);
      continue;
    }
    auto* row = new DropdownRow(entry.text, entry.value == current_, list);
    connect(row, &QPushButton::clicked, this, [this, value = entry.value] { choose(value); });
    rows->addWidget(row);
    rows_.append(row);
  }
  rows->addStretch(1);
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
  connect(search_, &QLineEdit::textChanged, this, &SearchableDropdown::filter);

  int listHeight = 0;
  for (const Entry& entry : entries_) listHeight += entry.divider ? kDividerHeight : kRowHeight;
  listHeight = std::min(kMaxListHeight, listHeight + 2);
  const QPoint at = mapTo(top, QPoint(0, height() + 2));
  const int panelWidth = std::max(width(), 180);
  const int panelHeight = listHeight + search_->sizeHint().height() + 14;
  panel->setGeometry(std::clamp(at.x(), 0, std::max(0, top->width() - panelWidth)),
                     std::clamp(at.y(), 0, std::max(0, top->height() - panelHeight)), panelWidth, panelHeight);
  panel_ = panel;
  qApp->installEventFilter(this);
  panel->show();
  panel->raise();
  search_->setFocus(Qt::PopupFocusReason);
}

void SearchableDropdown::close() {
  if (!panel_) return;
  qApp->removeEventFilter(this);
  QWidget* panel = panel_;
  panel_ = nullptr;
  search_ = nullptr;
  rows_.clear();
  panel->hide();
  panel->deleteLater();
}

QStringList SearchableDropdown::shownTexts() const {
  QStringList texts;
  if (!panel_) return texts;
  for (int i = 0; i < rows_.size() && i < entries_.size(); ++i) {
    if (rows_[i]->isHidden()) continue;
    texts << (entries_[i].divider ? QStringLiteral("-") : entries_[i].text);
  }
  return texts;
}

void SearchableDropdown::filter(const QString& text) {
  const QString search = text.toLower();
  for (int i = 0; i < rows_.size() && i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    const bool shown = entry.divider ? search.isEmpty() : entry.text.toLower().contains(search);
    rows_[i]->setVisible(shown);
  }
}

void SearchableDropdown::choose(const QString& value) {
  close();
  if (onChosen) onChosen(value);
}

bool SearchableDropdown::eventFilter(QObject* watched, QEvent* event) {
  if (!panel_) return QAbstractButton::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched == search_) {
    close();
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    // A press outside the list (and outside the selector, which toggles it) closes it.
    auto* press = static_cast<QMouseEvent*>(event);
    const QPoint global = press->globalPosition().toPoint();
    const bool inPanel = QRect(panel_->mapToGlobal(QPoint(0, 0)), panel_->size()).contains(global);
    const bool onSelf = QRect(mapToGlobal(QPoint(0, 0)), size()).contains(global);
    if (!inPanel && !onSelf) close();
  }
  return QAbstractButton::eventFilter(watched, event);
}

}  // namespace marovane::ui
