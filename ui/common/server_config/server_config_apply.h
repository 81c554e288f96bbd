#pragma once

#include <qcoro/qcorotask.h>

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "common/server_config/server_config.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class Translator;

// The error lines under the ID-server, relay-server and API-server fields of a server form.
class ServerErrorLines : public QObject {
  Q_OBJECT

 public:
  enum Line { idServer = 0, relayServer = 1, apiServer = 2 };
  using QObject::QObject;

  QString line(Line which) const { return lines_[which]; }
  void setLine(Line which, const QString& text);

 Q_SIGNALS:
  void changed();

 private:
  std::array<QString, 3> lines_;
};

// The editable fields of a server form: ID server, relay server, API server, key.
using ServerFields = std::array<QPointer<QLineEdit>, 4>;

// What applying a configuration needs of the window.
struct ServerConfigServices {
  bridge::MarovaneImpl& bridge;
  const Translator& translate;
  std::function<void(const QString& text)> showToast;
  // The logged-in account's user name; empty when nobody is logged in.
  std::function<QString()> userName;
  // Logs the account out against the given API server, without being awaited.
  std::function<void(const QString& apiServer)> logOut;
};

// Checks the four values and stores them as core options; true when stored, false when a check
// failed (the reason is then in the error lines). The form shows the normalised values before
// any check.
QCoro::Task<bool> setServerConfig(ServerConfigServices services, std::optional<ServerFields> fields,
                                  QPointer<ServerErrorLines> errors, ServerConfig config);

// Decodes a pasted configuration and applies it in the background. Gives the decoded record,
// or nothing when the text was empty or did not decode; a record without an ID server is given
// back without being applied.
std::optional<ServerConfig> importConfig(ServerConfigServices services, std::optional<ServerFields> fields,
                                         QPointer<ServerErrorLines> errors, std::optional<QString> text);

}  // namespace marovane::ui
