#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "base/ui_clock.h"
#include "common/formatter/text_editing_controller.h"
#include "models/server_model/cm_clients.h"
#include "utils/event_loop/periodic_timer.h"
#include "utils/event_loop/single_flight.h"

namespace marovane::ui {

class PlatformFFI;

// The controlled side as the window knows it: whether the service was started, this machine's ID
// and one-time password as shown, the password settings and the approval mode. Once started, a
// poll every 500 ms keeps them current from the core for the model's life; listeners hear
// `changed` after each change. Only the window's own model polls: the models that a session's
// container makes for itself are never shown.
class ServerModel : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kPollInterval{500};

  // The bridge outlives the model; the poll runs on `clock`.
  ServerModel(PlatformFFI& ffi, UiClock clock, QObject* parent = nullptr);
  ~ServerModel() override;

  // Starts the poll: every 500 ms, and once at once when the core's options are in step.
  void startPolling();

  bool serviceStarted() const { return serviceStarted_; }
  // While set, the connection-manager window stays hidden for new connections.
  bool keepHidden = false;
  // The last "status_num" of the connection status.
  int statusNum() const { return statusNum_; }
  // "use-temporary-password", "use-permanent-password" or "use-both-passwords" (for anything
  // else stored).
  QString verificationMethod() const;
  // "6", "8" or "10" ("6" for anything else stored).
  QString temporaryPasswordLength() const;
  bool allowNumericOneTimePassword() const { return allowNumericOneTimePassword_; }
  // The stored "approve-mode": "password", "click" or "".
  const QString& approveMode() const { return approveMode_; }

  // This machine's ID in its display form.
  IDTextEditingController& serverId() { return serverId_; }
  // The one-time password as shown: "-" while it cannot be used.
  TextEditingController& serverPasswd() { return serverPasswd_; }

  // Marks the service as starting, then asks the core to start it.
  QCoro::Task<void> startService();
  // Shows the ID the core reports when it changed.
  QCoro::Task<void> fetchID();
  // Re-reads the one-time password and its settings.
  QCoro::Task<void> updatePasswordModel();
  // One round of the poll: the connection status, then the password settings. A round that comes
  // while the previous one still waits is skipped, so a late answer never overwrites a newer one.
  QCoro::Task<void> poll();

  // Each stores the option; the next poll takes the change up.
  QCoro::Task<void> setVerificationMethod(QString method);
  QCoro::Task<void> setTemporaryPasswordLength(QString length);
  QCoro::Task<void> setApproveMode(QString mode);
  QCoro::Task<void> switchAllowNumericOneTimePassword();

  // The connection manager's events of its clients; its client list builds on them.
  void addConnection(const nlohmann::ordered_json&) {}
  void onClientRemove(const nlohmann::ordered_json&) {}
  void updateVoiceCallState(const nlohmann::ordered_json&) {}
  void setShowElevation(bool show);
  bool showElevation() const { return showElevation_; }
  CmClients cm;

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> pollRound();
  QCoro::Task<void> pollOnceWhenSynced();

  PlatformFFI& ffi_;
  UiClock clock_;
  bool serviceStarted_ = false;
  bool showElevation_ = false;
  int statusNum_ = 0;
  QString verificationMethod_;
  QString temporaryPasswordLength_;
  bool allowNumericOneTimePassword_ = false;
  QString approveMode_;
  IDTextEditingController serverId_;
  TextEditingController serverPasswd_;
  SingleFlight flight_;
  std::unique_ptr<PeriodicTimer> pollTimer_;
  // Work that outlives the model (it waits on the core) checks this first.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
