#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <cstdint>
#include <optional>

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

// The option routines that every page of one window uses: truth values read and written
// through the core's option stores, the built-in switches, the white-list checks and the values
// that depend on a custom-client build. The window's context holds one; its custom-client flag
// and application name are kept for the life of the window.
class OptionHelpers {
 public:
  explicit OptionHelpers(bridge::MarovaneImpl& bridge);

  // Core options.
  QCoro::Task<bool> mainGetBoolOption(QString key);
  bool mainGetBoolOptionSync(const QString& key);
  // Completes once the core has stored the value.
  QCoro::Task<void> mainSetBoolOption(QString key, bool on);
  // Local options.
  bool mainGetLocalBoolOptionSync(const QString& key);
  QCoro::Task<void> mainSetLocalBoolOption(QString key, bool on);
  // The per-peer "allow-wayland-keyboard", the only per-peer switch read as a truth value.
  bool mainGetPeerBoolOptionSync(const QString& peerId);

  // True when the build or an administrator fixed the option, so its control is disabled.
  bool isOptionFixed(const QString& key);

  // Asked once, then kept.
  bool isCustomClient();
  // Kept once the core gave a non-empty name.
  QString appName();

  // The writing rule with this build's custom-client flag.
  QString bool2option(const QString& key, bool on);
  QString defaultOptionYes();
  QString defaultOptionNo();
  QString defaultOptionWhitelist();
  QString defaultOptionApproveMode();
  QString defaultOptionAccessMode();
  QString defaultOptionLang();
  QString defaultOptionTheme();

  // Built-in switches, each on when its built-in option is "Y".
  bool isUnlockPinDisabled();
  bool isChangeIdDisabled();
  bool isChangePermanentPasswordDisabled();
  bool orlenaAudioDisabled();  // audio controls are hidden when true

  // True when the white list holds something other than "" or ",".
  bool idWhitelistNotEmpty();
  bool whitelistNotEmpty();

  // Negative, zero or positive as version a is older than, equal to or newer than b.
  std::int64_t versionCmp(const QString& a, const QString& b);

 private:
  bool builtinSwitch(const char* key);
  bool listNotEmpty(const char* key);

  bridge::MarovaneImpl& bridge_;
  std::optional<bool> customClient_;
  QString appName_;
};

}  // namespace marovane::ui
