#pragma once

#include <QWidget>

class QLabel;

namespace marovane::ui {

class DesktopTabController;
class WindowContext;

// The badge in a remote-desktop window's tab bar that tells how to leave relative mouse mode:
// shown only while the selected tab is a remote page whose peer is in that mode, else it takes
// no room at all.
class RelativeMouseModeHint : public QWidget {
  Q_OBJECT
 public:
  RelativeMouseModeHint(DesktopTabController& controller, WindowContext& context, QWidget* parent = nullptr);

  // Whether the selected tab's session is in relative mouse mode.
  bool shouldShow() const;

 protected:
  bool event(QEvent* event) override;

 private:
  void refresh();
  void retranslate();

  DesktopTabController& controller_;
  WindowContext& context_;
  QLabel* text_ = nullptr;
};

}  // namespace marovane::ui
