#include "common/widgets/address_book/address_book_tag.h"

#include <QGuiApplication>
#include <cmath>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>

#include "base/accessible_role.h"
#include "common/view_elements/wrap_layout.h"
#include "models/ab_model/ab_model.h"
#include "models/ab_model/base_ab.h"

namespace marovane::ui {

namespace {

constexpr int kPaddingX = 6;
constexpr int kPaddingY = 4;
constexpr int kDot = 8;
constexpr int kDotGap = 4;
constexpr qreal kRadius = 4.0;
// A chip never grows wider than the tag panel's inner width; longer names are cut.
constexpr int kMaxWidth = 184;

}  // namespace

AddressBookTag::AddressBookTag(Args args, QWidget* parent) : QWidget(parent), args_(std::move(args)) {
  setAccessibleName(label());
  // A chip is pressed like a button and announced selected or not.
  setAccessibleRole(this, QAccessible::Button);
  setAccessibleChecked(this, isSelected());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  if (args_.book != nullptr && !args_.chosen) {
    connect(args_.book, &BaseAb::selectedTagsChanged, this, &AddressBookTag::refreshSelection);
  }
  longPress_ = new QTimer(this);
  longPress_->setSingleShot(true);
  longPress_->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
  connect(longPress_, &QTimer::timeout, this, [this] {
    longPressed_ = true;
    Q_EMIT menuRequested(anchor_);
  });
}

bool AddressBookTag::isSelected() const {
  if (args_.chosen) return args_.chosen(args_.name);
  return args_.book != nullptr && args_.book->selectedTags().contains(args_.name);
}

void AddressBookTag::refreshSelection() {
  setAccessibleChecked(this, isSelected());
  update();
}

QString AddressBookTag::label() const {
  return args_.name == kUntaggedTag && args_.translate ? args_.translate(args_.name) : args_.name;
}

QSize AddressBookTag::sizeHint() const {
  // Whole pixels beyond the name's real width: a width rounded down would cut the last letter.
  const QFontMetricsF metrics(font());
  const int dot = args_.name == kUntaggedTag ? 0 : kDot + kDotGap;
  const int text = int(std::ceil(metrics.horizontalAdvance(label())));
  const int width = std::min(kMaxWidth, 2 * kPaddingX + dot + text);
  return {width, int(std::ceil(metrics.height())) + 2 * kPaddingY};
}

void AddressBookTag::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool selected = isSelected();
  const QColor color = args_.tagColor ? QColor::fromRgba(args_.tagColor(args_.name)) : palette().color(QPalette::Highlight);
  QPainterPath box;
  box.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  painter.fillPath(box, selected ? color : palette().color(QPalette::Window));

  int x = kPaddingX;
  if (args_.name != kUntaggedTag) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? QColor(Qt::white) : color);
    painter.drawEllipse(QRectF(x, (height() - kDot) / 2.0, kDot, kDot));
    x += kDot + kDotGap;
  }
  const QRect textArea(x, 0, width() - x - kPaddingX, height());
  painter.setPen(selected ? QColor(Qt::white) : palette().color(QPalette::WindowText));
  painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(font()).elidedText(label(), Qt::ElideRight, qreal(textArea.width())));
}

void AddressBookTag::changeEvent(QEvent* event) {
  // A font the window's style gives the chip after it was measured: its layout measures it again,
  // so the name is not cut.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
  QWidget::changeEvent(event);
}

void AddressBookTag::mousePressEvent(QMouseEvent* event) {
  longPressed_ = false;
  if (!menuAllowed()) return QWidget::mousePressEvent(event);
  anchor_ = event->globalPosition().toPoint();
  if (event->button() == Qt::LeftButton) longPress_->start();
  event->accept();
}

void AddressBookTag::mouseReleaseEvent(QMouseEvent* event) {
  longPress_->stop();
  const bool inside = rect().contains(event->position().toPoint());
  if (event->button() == Qt::RightButton && menuAllowed() && inside) {
    Q_EMIT menuRequested(anchor_);
  } else if (event->button() == Qt::LeftButton && inside && !longPressed_ && args_.onTap) {
    args_.onTap();
  }
  longPressed_ = false;
  event->accept();
}

QWidget* tagChoiceChips(AbModel& ab, const QStringList& tags, std::shared_ptr<QStringList> chosen,
                        std::function<QString(const QString&)> translate, QWidget* parent) {
  auto* chips = new QWidget(parent);
  auto* wrap = new WrapLayout(8, 8, chips);
  AbModel* book = &ab;
  for (const QString& tag : tags) {
    AddressBookTag::Args args;
    args.name = tag;
    args.book = &book->current();
    args.chosen = [chosen](const QString& name) { return chosen->contains(name); };
    args.tagColor = [book](const QString& name) { return book->getCurrentAbTagColor(name); };
    args.translate = translate;
    auto self = std::make_shared<QPointer<AddressBookTag>>();
    args.onTap = [chosen, tag, self] {
      if (!chosen->removeOne(tag)) chosen->append(tag);
      if (*self) (*self)->refreshSelection();
    };
    auto* chip = new AddressBookTag(std::move(args), chips);
    *self = chip;
    wrap->addWidget(chip);
  }
  return chips;
}

}  // namespace marovane::ui
