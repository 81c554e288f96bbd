#pragma once

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QHBoxLayout>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

namespace marovane::ui {

namespace detail {
void logFutureFailure(const std::exception_ptr& error);
}

// A view that stays an empty container until the future delivers its data, then shows what the
// builder makes of it. A failure is logged and leaves the container empty.
template <typename T>
QWidget* futureBuilder(QCoro::Task<T> future, std::function<QWidget*(const T&)> builder, QWidget* parent = nullptr) {
  auto* container = new QWidget(parent);
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  [](QCoro::Task<T> future, std::function<QWidget*(const T&)> builder,
     QPointer<QWidget> container) -> QCoro::Task<void> {
    try {
      T data = co_await future;
      if (container) container->layout()->addWidget(builder(data));
    } catch (...) {
      detail::logFutureFailure(std::current_exception());
    }
  }(std::move(future), std::move(builder), container);
  return container;
}

// A compact radio row: the title fills the row and the radio control sits at its trailing end.
// Choosing it, on the control or anywhere on the row, reports the row's value.
template <typename T>
QWidget* getRadio(QWidget* title, T value, T groupValue, std::function<void(T)> onChanged, bool dense = false,
                  QWidget* parent = nullptr) {
  class Row : public QWidget {
   public:
    using QWidget::QWidget;
    std::function<void()> onTap;

   protected:
    void mouseReleaseEvent(QMouseEvent*) override {
      if (onTap) onTap();
    }
  };
  auto* row = new Row(parent);
  auto* layout = new QHBoxLayout(row);
  const int margin = dense ? 0 : 8;
  layout->setContentsMargins(margin, dense ? 0 : 4, margin, dense ? 0 : 4);
  layout->addWidget(title, 1);
  auto* radio = new QRadioButton(row);
  radio->setAutoExclusive(false);
  radio->setChecked(value == groupValue);
  layout->addWidget(radio, 0);
  auto choose = [value, onChanged] {
    if (onChanged) onChanged(value);
  };
  row->onTap = choose;
  QObject::connect(radio, &QRadioButton::clicked, row, [radio, value, groupValue, choose] {
    radio->setChecked(value == groupValue);  // the owner re-renders with the new group value
    choose();
  });
  return row;
}

// The colour of disabled text: the theme's large title colour at 60 % opacity; nothing (the
// default colour) when enabled or when the theme has no such colour.
std::optional<QColor> disabledTextColor(const std::optional<QColor>& titleLargeColor, bool enabled);

}  // namespace marovane::ui
