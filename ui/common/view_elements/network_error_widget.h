#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include "common/widgets/shared_routines.h"

class QLabel;
class QPushButton;

namespace marovane::ui {

// What the network-error panel reads of the logged-in account's model.
class NetworkErrorSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // The last refresh's network error; "" when there is none.
  virtual QString networkError() const = 0;
  // Whether the account server itself reported the last error.
  virtual bool isErrorFromServer() const = 0;
  // Re-reads the current user from the account server.
  virtual void refreshCurrentUser() = 0;

 Q_SIGNALS:
  void changed();
};

// The account views' network-error panel: a hint (unless the server itself reported the
// error), a "Retry" button that refreshes the current user, and the error text in red.
class NetworkErrorWidget : public QWidget {
  Q_OBJECT
 public:
  NetworkErrorWidget(NetworkErrorSource& source, TranslateText translate, QWidget* parent = nullptr);

  QLabel* hintLabel() const { return hint_; }
  QPushButton* retryButton() const { return retry_; }
  QLabel* errorLabel() const { return error_; }

 private:
  void refresh();

  NetworkErrorSource& source_;
  QLabel* hint_;
  QPushButton* retry_;
  QLabel* error_;
};

NetworkErrorWidget* netWorkErrorWidget(NetworkErrorSource& source, TranslateText translate);

}  // namespace marovane::ui
