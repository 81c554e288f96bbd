#include "common/refresh_wrapper/rebuild_listener.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPointer>

#include "common/refresh_wrapper/refresh_wrapper.h"

namespace marovane::ui {

namespace {

class RebuildListener : public QObject {
 public:
  RebuildListener(QWidget* view, std::function<void()> reread) : QObject(view), reread_(std::move(reread)) {
    view->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == RefreshWrapper::rebuildEventType() && watched == parent()) reread_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> reread_;
};

template <typename View, typename Set>
void bindTranslated(View* view, const QString& text, TranslateFunction translate, Set set) {
  if (!translate) translate = [](const QString& t) { return t; };
  set(view, translate(text));
  QPointer<View> guard(view);
  onRebuild(view, [guard, text, translate, set] {
    if (guard) set(guard.data(), translate(text));
  });
}

}  // namespace

void onRebuild(QWidget* view, std::function<void()> reread) {
  if (view == nullptr || !reread) return;
  new RebuildListener(view, std::move(reread));
}

void showTranslated(QLabel* label, const QString& text, TranslateFunction translate) {
  bindTranslated(label, text, std::move(translate), [](QLabel* l, const QString& t) { l->setText(t); });
}

void showTranslated(QAbstractButton* button, const QString& text, TranslateFunction translate) {
  bindTranslated(button, text, std::move(translate), [](QAbstractButton* b, const QString& t) { b->setText(t); });
}

void showTranslatedToolTip(QWidget* view, const QString& text, TranslateFunction translate) {
  bindTranslated(view, text, std::move(translate), [](QWidget* v, const QString& t) { v->setToolTip(t); });
}

}  // namespace marovane::ui
