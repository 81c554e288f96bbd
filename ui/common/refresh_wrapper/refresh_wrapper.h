#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace marovane::ui {

class WindowContext;

// The outermost view of every window. Rebuilding re-renders everything below it with the
// window's current language and theme: each widget below receives a `rebuildEventType()`
// event (views that show translated texts or theme colours re-read them there) and is
// repainted. The views keep their state, as the tabs and sessions of a window must survive a
// language change.
class RefreshWrapper : public QWidget {
  Q_OBJECT
 public:
  RefreshWrapper(WindowContext& context, QWidget* child, QWidget* parent = nullptr);
  ~RefreshWrapper() override;

  // The nearest enclosing wrapper of a widget; logs and answers null when there is none.
  static RefreshWrapper* of(const QWidget* widget);
  static QEvent::Type rebuildEventType();

  void rebuild();
  QWidget* child() const { return child_; }

 Q_SIGNALS:
  void rebuilt();

 private:
  WindowContext& context_;
  QPointer<QWidget> child_;
};

}  // namespace marovane::ui
