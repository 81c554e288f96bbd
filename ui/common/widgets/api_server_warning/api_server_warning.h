#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <functional>

#include "base/result.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// Works out the account-server address that will really be used for the typed API server
// (`api`) and ID server (`custom`), both trimmed: the address, or why it could not.
using ApiServerResolver = std::function<vqx::Result<QString, QString>(const QString& api, const QString& custom)>;

// Asks the core ("resolve-api-server:" with the JSON list [api, custom]), which derives the
// address from the ID server when the API field is empty.
vqx::Result<QString, QString> resolveApiServer(bridge::MarovaneImpl& bridge, const QString& api, const QString& custom);

// Whether an account address is plain HTTP to a host other than this machine.
bool shouldWarnApiServer(const QString& address);

// The warning line under the server settings' "API Server" field: shown while the address that
// the two fields lead to is plain HTTP to another host, with the message for a filled or for an
// empty API field. Follows both fields as they are typed.
class ApiServerWarning : public QLabel {
  Q_OBJECT
 public:
  ApiServerWarning(QLineEdit* apiField, QLineEdit* idField, QString filledMessage, QString emptyMessage,
                   ApiServerResolver resolver, QWidget* parent = nullptr);

 private:
  void rebuild();

  QPointer<QLineEdit> apiField_;
  QPointer<QLineEdit> idField_;
  QString filledMessage_;
  QString emptyMessage_;
  ApiServerResolver resolver_;
};

}  // namespace marovane::ui
