#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>
#include <functional>
#include <optional>

namespace marovane::ui {

class ActionIcon;
class MyTheme;

// One tab of the bar: icon and label, the selected background, the divider after it and a
// close button while the pointer is over a closable tab. The bar keeps one per tab for the
// tab's whole life and changes its content in place.
class TabItem : public QWidget {
  Q_OBJECT
 public:
  struct Look {
    int height = 28;
    double maxLabelWidth = 200;
    bool tooltip = true;
    bool divider = true;
    bool selected = false;
    std::optional<QColor> selectedBorderColor;
    bool operator==(const Look&) const = default;
  };
  // The key and whether the tab can be closed are fixed for the tab's life.
  TabItem(MyTheme& theme, QString key, bool closable, QWidget* parent = nullptr);

  // Shows the label, the icon (none when absent) and the look; repaints only on a change.
  void setContent(const QString& label, const std::optional<QIcon>& icon, const Look& look);

  // A widget of the tab's owner shown between the icon and the label (the item takes it over).
  void setDecoration(QWidget* decoration);
  QWidget* decoration() const { return decoration_; }
  // The same after the label.
  void setTrailing(QWidget* trailing);
  QWidget* trailing() const { return trailing_; }

  const QString& key() const { return key_; }
  const QString& label() const { return label_; }
  const Look& look() const { return look_; }
  bool closeButtonVisible() const;
  ActionIcon* closeButton() const { return close_; }

  std::function<void()> onTap;
  std::function<void()> onClose;
  std::function<void(QPoint globalPos)> onSecondaryPress;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int contentWidth() const;
  int decorationWidth() const;
  int trailingWidth() const;
  // Where the label's box starts and how wide it is.
  int labelLeft() const;
  int labelWidth() const;
  // Puts the decoration before the label and the trailing widget after it.
  void placeOwnerWidgets();
  QFont labelFont() const;
  QString elidedLabel() const;

  MyTheme& theme_;
  QString key_;
  QString label_;
  std::optional<QIcon> icon_;
  bool closable_;
  Look look_;
  bool hasContent_ = false;
  ActionIcon* close_ = nullptr;
  QWidget* decoration_ = nullptr;
  QWidget* trailing_ = nullptr;
};

}  // namespace marovane::ui
