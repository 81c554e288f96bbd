#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

#include "base/ui_clock.h"

class QWidget;

namespace marovane::ui {

// What one typed character asks of a list's type-ahead.
enum class ListSearchAction {
  search,  // the first entry that starts with the buffer
  next,    // the next such entry after the current selection
};

// The typed characters of a list's type-ahead: a pause of more than 1.5 s starts a new word,
// typing the whole word's one character again asks for the next match.
class TimeoutStringBuffer {
 public:
  static constexpr std::chrono::milliseconds kPause{1500};

  explicit TimeoutStringBuffer(UiClock clock) : clock_(std::move(clock)), lastInput_(clock_.nowMs()) {}
  ListSearchAction input(const QString& character);
  const QString& text() const { return text_; }

 private:
  UiClock clock_;
  QString text_;
  std::int64_t lastInput_;
};

// Watches a list's key events for typed characters and hands them to the buffer; control
// characters are left out. It never takes an event: every key goes on to the list as well.
class ListSearchActionListener : public QObject {
  Q_OBJECT
 public:
  using Callback = std::function<void(const QString& buffer)>;

  ListSearchActionListener(QWidget* list, TimeoutStringBuffer& buffer, Callback onNext, Callback onSearch);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TimeoutStringBuffer& buffer_;
  Callback onNext_;
  Callback onSearch_;
};

}  // namespace marovane::ui
