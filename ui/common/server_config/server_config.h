#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>

namespace marovane::ui {

// The four settings that tie an installation to its servers, as users copy them between
// installations.
struct ServerConfig {
  QString idServer;     // core option "custom-rendezvous-server", exported as "host"
  QString relayServer;  // core option "relay-server", exported as "relay"
  QString apiServer;    // core option "api-server", exported as "api"
  QString key;          // core option "key", exported as "key"

  // Each value with surrounding white space removed.
  static ServerConfig trimmed(const QString& idServer, const QString& relayServer, const QString& apiServer,
                              const QString& key);
  // From the map of core options; a missing option gives "".
  static ServerConfig fromOptions(const nlohmann::json& options);
  // From a pasted text: a JSON object, or the exported text form. Throws ServerConfigError.
  static ServerConfig decode(const QString& text);

  // The exported text: the compact JSON {"host","relay","api","key"} (trimmed values) as URL-safe
  // Base64 with padding, its characters reversed.
  QString encode() const;

  bool operator==(const ServerConfig&) const = default;
};

class ServerConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace marovane::ui
