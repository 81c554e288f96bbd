#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "base/observable_values.h"
#include "common/widgets/shared_routines.h"

class QHBoxLayout;
class QLabel;

namespace marovane::ui {

// A one-line banner with a red info mark, the translated error (selectable, and as its tooltip)
// and a close mark that runs `onClose`. Shown only while not loading and while the error text
// is not empty; it follows both values.
class ErrorBanner : public QWidget {
  Q_OBJECT
 public:
  ErrorBanner(QColor background, std::function<void()> onClose, std::shared_ptr<ObservableText> error,
              std::shared_ptr<ObservableFlag> loading, TranslateText translate, QWidget* parent = nullptr);

  // Whether the banner is to be shown now (independent of whether its window is on screen).
  bool isShown() const { return shown_; }
  QLabel* textLabel() const { return text_; }
  QWidget* closeMark() const { return close_; }

 private:
  void refresh();

  std::shared_ptr<ObservableText> error_;
  std::shared_ptr<ObservableFlag> loading_;
  TranslateText translate_;
  QLabel* text_;
  QWidget* close_;
  QWidget* box_ = nullptr;
  QHBoxLayout* outer_ = nullptr;
  bool shown_ = false;
};

// The banner centred in a row, 14 px above whatever follows.
ErrorBanner* buildErrorBanner(QColor background, std::function<void()> onClose, std::shared_ptr<ObservableText> error,
                              std::shared_ptr<ObservableFlag> loading, TranslateText translate);

}  // namespace marovane::ui
