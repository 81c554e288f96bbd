#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace marovane::standin {

// The option scopes that the configuration records of the shared library do not hold: the
// UI-only local options, the keyboard layout type, the defaults of new sessions and the
// per-peer options (plain and UI-only). They live in one TOML file of the stand-in's own,
// "<app name>_options.toml" in the configuration folder, shared by every window of the
// process and written on every change.
class OptionFile {
 public:
  enum class Scope { LocalUi, UserDefault, Peer, PeerUi };

  static OptionFile& instance();

  // "" when unset. `peer` is only used by the peer scopes.
  std::string get(Scope scope, const std::string& peer, const std::string& key);
  // None when unset; an entry kept empty reads "".
  std::optional<std::string> find(Scope scope, const std::string& peer, const std::string& key);
  // An empty value removes the entry, unless `keepEmpty` keeps it as an answer of its own.
  void set(Scope scope, const std::string& peer, const std::string& key, const std::string& value,
           bool keepEmpty = false);
  // The stored entries of a scope, for layering with defaults.
  std::map<std::string, std::string> entries(Scope scope, const std::string& peer);

  std::string kbLayoutType();
  void setKbLayoutType(const std::string& type);

  // Forgets what was read; the next use reads the file again (as a restarted process would).
  void forget();

 private:
  struct Contents {
    std::string kbLayoutType;
    std::map<std::string, std::string> localUi;
    std::map<std::string, std::string> userDefault;
    std::map<std::string, std::map<std::string, std::string>> peer;
    std::map<std::string, std::map<std::string, std::string>> peerUi;
  };

  OptionFile() = default;
  Contents& contents();  // loads on first use; the caller holds mutex_
  std::map<std::string, std::string>* scopeMap(Scope scope, const std::string& peer, bool create);
  void store();

  std::mutex mutex_;  // guards contents_ and every read and write of the file
  std::optional<Contents> contents_;
};

}  // namespace marovane::standin
