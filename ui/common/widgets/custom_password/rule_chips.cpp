#include "common/widgets/custom_password/rule_chips.h"

#include <QLayout>
#include <algorithm>

namespace marovane::ui {

namespace {

constexpr int kGap = 6;

// A row of widgets that moves to a new line where the next one no longer fits.
class WrappingRow : public QLayout {
 public:
  explicit WrappingRow(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
  ~WrappingRow() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }

  void addItem(QLayoutItem* item) override { items_.push_back(item); }
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override {
    return index >= 0 && index < count() ? items_[std::size_t(index)] : nullptr;
  }
  QLayoutItem* takeAt(int index) override {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[std::size_t(index)];
    items_.erase(items_.begin() + index);
    return item;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    place(rect, true);
  }
  QSize sizeHint() const override { return minimumSize(); }
  QSize minimumSize() const override {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    return size;
  }

 private:
  // Lays the items out from the rectangle's top left; the height they take.
  int place(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items_) {
      const QSize hint = item->sizeHint();
      if (x > rect.x() && x + hint.width() > rect.right() + 1) {
        x = rect.x();
        y += lineHeight + kGap;
        lineHeight = 0;
      }
      if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
      x += hint.width() + kGap;
      lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
  }

  std::vector<QLayoutItem*> items_;
};

QString chipStyle(bool passes) {
  const RuleChipColours colours = ruleChipColours(passes);
  return QStringLiteral("QLabel{padding:2px 8px;border-radius:8px;color:%1;background:%2;}")
      .arg(colours.text.name(), colours.fill.name());
}

}  // namespace

RuleChipColours ruleChipColours(bool passes) {
  if (passes) return {QColor(0x0A, 0x94, 0x71), QColor(0xD0, 0xF7, 0xED)};
  return {QColor(0xA8, 0x38, 0x7F), QColor(0xF7, 0xCD, 0xE8)};
}

RuleChips::RuleChips(ValidationRules rules, const TranslateText& translate, QWidget* parent)
    : QWidget(parent), rules_(std::move(rules)) {
  setObjectName(QStringLiteral("ruleChips"));
  auto* row = new WrappingRow(this);
  for (const auto& rule : rules_) {
    auto* chip = new QLabel(rule->name(translate), this);
    chip->setObjectName(QStringLiteral("ruleChip"));
    row->addWidget(chip);
    chips_.push_back(chip);
  }
  passes_.assign(rules_.size(), false);
  setText(QString());
}

void RuleChips::setText(const QString& text) {
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    passes_[i] = rules_[i]->validate(text);
    chips_[i]->setStyleSheet(chipStyle(passes_[i]));
  }
}

}  // namespace marovane::ui
