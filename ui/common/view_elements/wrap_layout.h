#pragma once

#include <QLayout>
#include <QList>

namespace marovane::ui {

// Lays its items out left to right and starts a new row where the next one would not fit, as a
// wrapping group of chips does; each item keeps its size hint (cut to the width when wider).
class WrapLayout : public QLayout {
  Q_OBJECT
 public:
  explicit WrapLayout(int horizontalSpacing = 6, int verticalSpacing = 6, QWidget* parent = nullptr);
  ~WrapLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in `rect` (only measures when `apply` is false); the height used.
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int horizontal_;
  int vertical_;
};

}  // namespace marovane::ui
