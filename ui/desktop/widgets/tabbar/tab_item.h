#pragma once

#include <QWidget>
#include <functional>

#include "desktop/tab_controller/tab_info.h"

namespace marovane::ui {

class ActionIcon;
class MyTheme;

// One tab of the bar: icon and label, the selected background, the divider after it and a
// close button while the pointer is over a closable tab.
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
  };
  TabItem(MyTheme& theme, const TabInfo& tab, QString label, Look look, QWidget* parent = nullptr);

  const QString& key() const { return key_; }
  const QString& label() const { return label_; }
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

 private:
  int contentWidth() const;
  QFont labelFont() const;
  QString elidedLabel() const;

  MyTheme& theme_;
  QString key_;
  QString label_;
  std::optional<QIcon> icon_;
  bool closable_;
  Look look_;
  ActionIcon* close_ = nullptr;
};

}  // namespace marovane::ui
