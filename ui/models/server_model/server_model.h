#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "base/clock_timer.h"
#include "base/ui_clock.h"
#include "common/formatter/text_editing_controller.h"
#include "models/server_model/client_list_model.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "utils/event_loop/periodic_timer.h"
#include "utils/event_loop/single_flight.h"

class QWidget;

namespace marovane::ui {

class PlatformFFI;

// What the connection-manager window does for its model. Each step may be missing (a test, a
// window that is not set up yet); then nothing happens.
struct CmWindowSteps {
  std::function<QCoro::Task<void>()> show;
  std::function<QCoro::Task<void>()> hide;
  // Restores the window when minimised, shows and focuses it.
  std::function<QCoro::Task<void>()> bringToFront;
  std::function<void()> minimize;
  // Closes the window through the window manager.
  std::function<void()> close;
};

// What the window's global session container gives the model: its dialogs and its chat.
struct ServerModelParent {
  // Makes the container's event model the receiver of the window's global events.
  std::function<void()> receiveGlobalEvents;
  std::function<void(const QString& tag)> dismissDialog;
  // Tells the chat the conversation key of a client, so that a returning peer keeps its earlier
  // conversation.
  std::function<void(const QString& peerId, int connId)> updateConnIdOfKey;
};

// The controlled side as the window knows it: whether the service was started, this machine's ID
// and one-time password as shown, the password settings and the approval mode, and in the
// connection-manager window the incoming connections ("clients") with one tab each. Once
// started, a poll every 500 ms keeps them current from the core for the model's life; listeners
// hear `changed` after each change. Only the window's own model polls: the models that a
// session's container makes for itself are never shown.
class ServerModel : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kPollInterval{500};
  // The connection-manager window closes on this many empty polls in a row.
  static constexpr int kEmptyPollsBeforeClose = 13;
  // An accepted connection minimises the window after this long.
  static constexpr std::chrono::milliseconds kCmHiddenDelay{3000};

  // The bridge outlives the model; the poll and the timers run on `clock`.
  ServerModel(PlatformFFI& ffi, UiClock clock, QObject* parent = nullptr);
  ~ServerModel() override;

  // Starts the poll: every 500 ms, and once at once when the core's options are in step.
  void startPolling();

  bool serviceStarted() const { return serviceStarted_; }
  // The core's "hide_cm": the connection-manager window stays hidden for new connections.
  bool hideCm = false;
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

  // Marks the service as starting, then asks the core to start it and reloads the clients.
  QCoro::Task<void> startService();
  // Shows the ID the core reports when it changed.
  QCoro::Task<void> fetchID();
  // Re-reads the one-time password and its settings.
  QCoro::Task<void> updatePasswordModel();
  // One round of the poll: the connection status, in the connection-manager window the client
  // count, then the password settings. A round that comes while the previous one still waits
  // is skipped, so a late answer never overwrites a newer one.
  QCoro::Task<void> poll();

  // Each stores the option; the next poll takes the change up.
  QCoro::Task<void> setVerificationMethod(QString method);
  QCoro::Task<void> setTemporaryPasswordLength(QString length);
  QCoro::Task<void> setApproveMode(QString mode);
  QCoro::Task<void> switchAllowNumericOneTimePassword();

  void setShowElevation(bool show);
  bool showElevation() const { return showElevation_; }

  // The incoming connections, in tab order: client i belongs to tab i of tabController().
  ClientListModel& clients() { return clients_; }
  const ClientListModel& clients() const { return clients_; }
  DesktopTabController& tabController() { return *tabController_; }
  // The key of the selected tab (a client id in decimal); "" without tabs.
  QString selectedTabKey() const;
  // Consecutive polls of the connection-manager window that found no client.
  int zeroClientPolls() const { return zeroClientPolls_; }

  // The window's steps and the container's services; set by their owners.
  CmWindowSteps cmWindow;
  ServerModelParent parentHooks;
  // Makes a client's card, the page of its tab (the tab view takes it over); without one the
  // tabs have no page.
  std::function<QWidget*(int clientId)> cardBuilder;

  // Reloads the whole client list (and the tabs) from the core.
  QCoro::Task<void> updateClientState();
  // The core's events about clients.
  void addConnection(const nlohmann::ordered_json& event);
  void onClientRemove(const nlohmann::ordered_json& event);
  void updateVoiceCallState(const nlohmann::ordered_json& event);
  // Accepts or refuses a client's voice-call request.
  void handleVoiceCall(int clientId, bool accept);
  // Answers a login request. Refusing a client that is no longer listed removes nothing.
  QCoro::Task<void> sendLoginResponse(int clientId, bool accepted);
  // Selects the tab of the first client with that id; nothing when there is none.
  void jumpTo(int clientId);
  // Ends every connection at once (as the operator, or as the window closing), waits for all,
  // then empties the clients and the tabs without tab callbacks.
  QCoro::Task<void> closeAll(bool byOperator = true);
  // The tag of a client's login dialog in the window's dialogs.
  static QString getLoginDialogTag(int clientId);
  // Stops a pending minimise of the window (the operator is using it).
  void cancelCmHiddenTimer();
  bool cmHiddenTimerActive() const { return cmHiddenTimer_.isActive(); }

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> pollRound();
  QCoro::Task<void> pollOnceWhenSynced();
  QCoro::Task<void> checkClientsLength();
  bool isConnectionManagerWindow() const;
  bool audioDisabled();
  void addTab(const Client& client);
  void removeClientAt(int row);
  void runWindowStep(const std::function<QCoro::Task<void>()>& step, const char* what);

  PlatformFFI& ffi_;
  UiClock clock_;
  bool serviceStarted_ = false;
  bool showElevation_ = false;
  int statusNum_ = 0;
  QString verificationMethod_;
  QString temporaryPasswordLength_;
  bool allowNumericOneTimePassword_ = false;
  QString approveMode_;
  int zeroClientPolls_ = 0;
  IDTextEditingController serverId_;
  TextEditingController serverPasswd_;
  ClientListModel clients_;
  DesktopTabController* tabController_;
  ClockTimer cmHiddenTimer_;
  SingleFlight flight_;
  std::unique_ptr<PeriodicTimer> pollTimer_;
  // Work that outlives the model (it waits on the core) checks this first.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace marovane::ui
