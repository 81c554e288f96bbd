// The connection-manager half of the server model: the client list, its tabs, the answers to
// login requests and voice calls, and the rule that shows, hides and closes the window.

#include <QPointer>

#include "consts/window_kinds.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "models/server_model/server_model.h"

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::server_model"); }

// The event's "client": a client record as JSON text. Throws with the reason when it is none.
Client clientOfEvent(const nlohmann::ordered_json& event) {
  const auto it = event.find("client");
  if (it == event.end() || !it->is_string()) throw std::runtime_error("the event has no \"client\" text");
  std::string error;
  std::optional<Client> client = Client::fromText(it->get<std::string>(), &error);
  if (!client) throw std::runtime_error(error);
  return std::move(*client);
}

QString textOf(const nlohmann::ordered_json& event, const char* key) {
  const auto it = event.find(key);
  if (it == event.end()) return {};
  return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

}  // namespace

bool ServerModel::isConnectionManagerWindow() const { return ffi_.identity().desktopType == DesktopType::cm; }

bool ServerModel::audioDisabled() {
  return valueOrLog(ffi_.ffiBind().mainGetBuildinOption(QStringLiteral("orlena-no-audio")), QString()) ==
         QLatin1String("Y");
}

QString ServerModel::selectedTabKey() const {
  const auto& state = tabController_->state();
  if (state.selected < 0 || state.selected >= state.tabs.size()) return {};
  return state.tabs.at(state.selected).key;
}

QString ServerModel::getLoginDialogTag(int clientId) { return QStringLiteral("LOGIN") + QString::number(clientId); }

void ServerModel::runWindowStep(const std::function<QCoro::Task<void>()>& step, const char* what) {
  if (step) runLogged(step(), what);
}

QCoro::Task<void> ServerModel::checkClientsLength() {
  std::weak_ptr<int> alive = alive_;
  std::optional<QString> mismatch;
  try {
    QCoro::Task<std::optional<QString>> check = ffi_.ffiBind().cmCheckClientsLength(std::size_t(clients_.size()));
    mismatch = co_await std::move(check);
  } catch (const std::exception& error) {
    logger()->warn("cm_check_clients_length: {}", error.what());
    co_return;
  }
  if (!alive.lock()) co_return;
  if (mismatch) {
    logger()->info("clients not match!");
    co_await updateClientState();
    co_return;
  }
  if (clients_.size() > 0) {
    zeroClientPolls_ = 0;
    if (!hideCm) runWindowStep(cmWindow.show, "showCmWindow");
    co_return;
  }
  runWindowStep(cmWindow.hide, "hideCmWindow");
  const int before = zeroClientPolls_++;
  if (before == kEmptyPollsBeforeClose - 1) {
    logger()->info("no client for {} polls, closing the window", kEmptyPollsBeforeClose);
    if (cmWindow.close) cmWindow.close();
  }
}

QCoro::Task<void> ServerModel::updateClientState() {
  std::weak_ptr<int> alive = alive_;
  QCoro::Task<QString> read = awaitOrLog(ffi_.ffiBind().cmGetClientsState(), QString(), "cm_get_clients_state");
  const QString text = co_await std::move(read);
  if (!alive.lock()) co_return;
  const nlohmann::json list = nlohmann::json::parse(text.toStdString(), nullptr, false);
  if (!list.is_array()) {
    logger()->error("Failed to decode clientsJson: '{}', error {}", text.toStdString(),
                    list.is_discarded() ? "not valid JSON" : "not a list");
    co_return;
  }
  const int before = clients_.size();
  clients_.clear();
  tabController_->clear();
  for (const nlohmann::json& element : list) {
    std::string error;
    std::optional<Client> client = Client::fromJson(element, &error);
    if (!client) {
      logger()->error("Failed to decode clientJson '{}', error {}", element.dump(), error);
      continue;
    }
    clients_.append(*client);
    addTab(*client);
  }
  if (isConnectionManagerWindow()) {
    if (clients_.size() == 0) {
      runWindowStep(cmWindow.hide, "hideCmWindow");
    } else if (!hideCm) {
      runWindowStep(cmWindow.show, "showCmWindow");
    }
  }
  if (before != clients_.size()) Q_EMIT changed();
}

void ServerModel::addTab(const Client& client) {
  const QString key = QString::number(client.id);
  TabInfo tab;
  tab.key = key;
  tab.label = client.name;
  tab.closable = false;
  tab.onTap = [] {};
  // A tab that exists keeps its page; only a new one gets a card.
  bool exists = false;
  for (const TabInfo& existing : tabController_->state().tabs) exists = exists || existing.key == key;
  if (!exists && cardBuilder) tab.page = cardBuilder(client.id);
  tabController_->add(std::move(tab));

  std::weak_ptr<int> alive = alive_;
  clock_.later(std::chrono::milliseconds(0), [this, alive] {
    if (alive.lock() && !hideCm) runWindowStep(cmWindow.bringToFront, "windowOnTop");
  });
  if (client.authorized) {
    cmHiddenTimer_.start(kCmHiddenDelay, [this, alive] {
      if (alive.lock() && !hideCm && cmWindow.minimize) cmWindow.minimize();
    });
  }
  if (parentHooks.updateConnIdOfKey) parentHooks.updateConnIdOfKey(client.peerId, client.id);
}

void ServerModel::removeClientAt(int row) {
  // The list goes first: the tab's removal may close the window, which reads the list.
  clients_.removeAt(row);
  tabController_->remove(row);
}

void ServerModel::cancelCmHiddenTimer() {
  if (!cmHiddenTimer_.isActive()) return;
  cmHiddenTimer_.cancel();
  logger()->info("CM hidden timer has been canceled");
}

void ServerModel::addConnection(const nlohmann::ordered_json& event) {
  try {
    const Client client = clientOfEvent(event);
    const int row = clients_.indexOfId(client.id);
    if (client.authorized) {
      if (parentHooks.dismissDialog) parentHooks.dismissDialog(getLoginDialogTag(client.id));
      if (row < 0) {
        clients_.append(client);
      } else if (clients_.at(row).authorized) {
        clients_.change(row, [&client](Client& listed) { listed.privacyMode = client.privacyMode; });
        Q_EMIT changed();
        return;
      } else {
        clients_.change(row, [&client](Client& listed) {
          listed.authorized = true;
          listed.privacyMode = client.privacyMode;
        });
      }
    } else {
      // A login request.
      if (row >= 0) {
        clients_.change(row, [&client](Client& listed) { listed.privacyMode = client.privacyMode; });
        Q_EMIT changed();
        return;
      }
      clients_.append(client);
    }
    addTab(client);
    // A peer that comes back replaces its earlier, ended connection.
    for (int i = 0; i < clients_.size(); ++i) {
      const Client& listed = clients_.at(i);
      if (listed.disconnected && listed.peerId == client.peerId) {
        removeClientAt(i);
        break;
      }
    }
    if (isConnectionManagerWindow() && !hideCm) runWindowStep(cmWindow.show, "showCmWindow");
    Q_EMIT changed();
  } catch (const std::exception& error) {
    logger()->error("Failed to call loginRequest,error:{}", error.what());
  }
}

void ServerModel::onClientRemove(const nlohmann::ordered_json& event) {
  bool ok = false;
  const int id = textOf(event, "id").toInt(&ok, 10);
  if (!ok) {
    logger()->error("onClientRemove failed,error:\"id\" is not a number: '{}'", textOf(event, "id").toStdString());
    return;
  }
  const bool close = textOf(event, "close") == QLatin1String("true");
  const int row = clients_.indexOfId(id);
  if (row >= 0) {
    if (close) {
      removeClientAt(row);
    } else {
      clients_.change(row, [](Client& client) { client.disconnected = true; });
    }
    if (parentHooks.dismissDialog) parentHooks.dismissDialog(getLoginDialogTag(id));
  }
  if (isConnectionManagerWindow() && clients_.size() == 0) runWindowStep(cmWindow.hide, "hideCmWindow");
  Q_EMIT changed();
}

void ServerModel::updateVoiceCallState(const nlohmann::ordered_json& event) {
  try {
    const Client client = clientOfEvent(event);
    if (audioDisabled() && client.incomingVoiceCall) {
      handleVoiceCall(client.id, false);
      return;
    }
    const int row = clients_.indexOfId(client.id);
    if (row < 0) return;
    clients_.change(row, [&client](Client& listed) {
      listed.inVoiceCall = client.inVoiceCall;
      listed.incomingVoiceCall = client.incomingVoiceCall;
    });
    if (client.incomingVoiceCall) {
      std::weak_ptr<int> alive = alive_;
      clock_.later(std::chrono::milliseconds(0), [this, alive] {
        if (alive.lock()) runWindowStep(cmWindow.bringToFront, "windowOnTop");
      });
    }
    Q_EMIT changed();
  } catch (const std::exception& error) {
    logger()->error("updateVoiceCallState failed: {}", error.what());
  }
}

void ServerModel::handleVoiceCall(int clientId, bool accept) {
  runLogged(ffi_.ffiBind().cmHandleIncomingVoiceCall(clientId, accept), "cm_handle_incoming_voice_call");
}

QCoro::Task<void> ServerModel::sendLoginResponse(int clientId, bool accepted) {
  std::weak_ptr<int> alive = alive_;
  QCoro::Task<bool> answered = awaitOrLog(ffi_.ffiBind().cmLoginRes(clientId, accepted), "cm_login_res");
  const bool ok = co_await std::move(answered);
  if (!alive.lock() || !ok) co_return;
  const int row = clients_.indexOfId(clientId);
  if (row < 0) co_return;
  if (accepted) {
    clients_.change(row, [](Client& client) { client.authorized = true; });
  } else {
    removeClientAt(row);
  }
  Q_EMIT changed();
}

void ServerModel::jumpTo(int clientId) { tabController_->jumpTo(clients_.indexOfId(clientId)); }

QCoro::Task<void> ServerModel::closeAll(bool byOperator) {
  std::weak_ptr<int> alive = alive_;
  bridge::MarovaneImpl& core = ffi_.ffiBind();
  std::vector<QCoro::Task<bool>> closing;
  for (const Client& client : clients_.items()) {
    closing.push_back(byOperator ? awaitOrLog(core.cmCloseConnection(client.id), "cm_close_connection")
                                 : awaitOrLog(core.cmCloseConnectionWindow(client.id), "cm_close_connection_window"));
  }
  for (QCoro::Task<bool>& task : closing) co_await std::move(task);
  if (!alive.lock()) co_return;
  clients_.clear();
  tabController_->clear();
}

}  // namespace marovane::ui
