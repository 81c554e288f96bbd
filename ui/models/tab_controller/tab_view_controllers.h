#pragma once

#include <QEasingCurve>
#include <chrono>
#include <functional>

namespace marovane::ui {

// The tab bar's horizontal scroll position. The bar reports its geometry while it is attached
// and animates the moves it is asked for; without a bar the moves take effect at once.
class TabScrollController {
 public:
  static constexpr std::chrono::milliseconds kScrollDuration{300};
  static QEasingCurve scrollCurve();

  int itemCount() const { return itemCount_; }
  void setItemCount(int count) { itemCount_ = count; }

  void attach(double viewportWidth, double maxScrollExtent);
  void detach() { attached_ = false; }
  bool isAttached() const { return attached_; }

  double offset() const { return offset_; }
  // The bar reports scrolls it made itself (by the user, or while animating).
  void setOffset(double offset) { offset_ = offset; }

  // Brings the item into view by the least scroll that shows it, taking every item as equally
  // wide: the scroll extent plus the visible width, divided by the item count.
  void scrollToItem(int index);

  // Set by the attached bar: animates its scroll position to the target.
  std::function<void(double target, std::chrono::milliseconds duration, const QEasingCurve& curve)> animateTo;

 private:
  int itemCount_ = 0;
  bool attached_ = false;
  double viewportWidth_ = 0;
  double maxScrollExtent_ = 0;
  double offset_ = 0;
};

// Which page the window's page view shows: one page fills the view, the first is 0, and the
// current page survives rebuilds of the view.
class TabPageController {
 public:
  int page() const { return page_; }
  void attach() { attached_ = true; }
  void detach() { attached_ = false; }
  bool isAttached() const { return attached_; }
  // Shows the page at once, without animation.
  void jumpToPage(int page);

  // Set by the attached view to switch its page.
  std::function<void(int page)> onJump;

 private:
  bool attached_ = false;
  int page_ = 0;
};

}  // namespace marovane::ui
