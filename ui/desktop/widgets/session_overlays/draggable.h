#pragma once

#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "common/widgets/draggable_key_position.h"

namespace marovane::ui {

class ChatModel;

// A floating element over a session page that the user drags around. Its stored position keeps
// it inside the page: a drag stops at the edges, and with `checkScreenSize` a page that shrank
// pulls it back in at the next layout. With `checkKeyboard` it stays above a soft keyboard
// (none on this platform's desktop, so the inset is 0 unless one is given).
class Draggable : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    bool checkKeyboard = false;
    bool checkScreenSize = false;
    QSizeF size{};
    ChatModel* chatModel = nullptr;
  };

  Draggable(QWidget* overlay, DraggableKeyPosition& position, Options options);
  ~Draggable() override;

  // Puts the content in; it passes drags where it wants to be a handle to dragUpdate.
  void setContent(QWidget* content);
  // One step of a drag, by `delta` in the page's pixels.
  void dragUpdate(QPointF delta);
  // Places the element from its stored position, after the keyboard and size checks.
  void relayout();
  // The height of a soft keyboard over the page; 0 without one.
  std::function<double()> bottomInset = [] { return 0.0; };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void keyboardCheck();

  DraggableKeyPosition& position_;
  Options options_;
  QPointer<QWidget> overlay_;
  bool keyboardVisible_ = false;
  double savedTop_ = 0;
  double lastBottomInset_ = 0;
};

// The bar that moves its window: every drag on it goes to `onDrag`. It asks for the whole width
// and a title region of 56 px, whatever the height of its content, which sits centred in it.
class CustomAppBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 56;

  CustomAppBar(std::function<void(QPointF delta)> onDrag, QWidget* content, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  QSize sizeHint() const override { return {QWIDGETSIZE_MAX, kHeight}; }
  QSize minimumSizeHint() const override { return {0, kHeight}; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void(QPointF)> onDrag_;
  QWidget* content_ = nullptr;
  std::optional<QPointF> last_;
};

}  // namespace marovane::ui
