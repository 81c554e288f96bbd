#include "desktop/widgets/list_search_action_listener/list_search_action_listener.h"

#include <QKeyEvent>
#include <QWidget>

namespace marovane::ui {

ListSearchAction TimeoutStringBuffer::input(const QString& character) {
  const QString lowered = character.toLower();
  const std::int64_t now = clock_.nowMs();
  ListSearchAction action = ListSearchAction::search;
  if (now - lastInput_ > kPause.count()) {
    text_ = lowered;
  } else if (lowered == text_) {
    action = ListSearchAction::next;
  } else {
    text_ += lowered;
  }
  lastInput_ = now;
  return action;
}

ListSearchActionListener::ListSearchActionListener(QWidget* list, TimeoutStringBuffer& buffer, Callback onNext,
                                                   Callback onSearch)
    : QObject(list), buffer_(buffer), onNext_(std::move(onNext)), onSearch_(std::move(onSearch)) {
  list->installEventFilter(this);
}

bool ListSearchActionListener::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const QString text = static_cast<QKeyEvent*>(event)->text();
  if (text.isEmpty()) return false;
  if (text.size() == 1) {
    const ushort code = text.front().unicode();
    if (code <= 31 || (code >= 127 && code <= 159)) return false;
  }
  if (buffer_.input(text) == ListSearchAction::next) {
    if (onNext_) onNext_(buffer_.text());
  } else if (onSearch_) {
    onSearch_(buffer_.text());
  }
  return false;
}

}  // namespace marovane::ui
