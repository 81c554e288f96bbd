// The controlled side of the stand-in: the connections from outside that the build
// configuration's "incoming" scripts, announced to the connection-manager window once it has
// called cm_init, and the core's list of them that the window's operations read and change.

#include "behaviours/incoming_connections.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "behaviours/core_runtime.h"
#include "behaviours/define.h"
#include "behaviours/event_routing.h"
#include "behaviours/test_configuration.h"
#include "sessions/peer_scheduler.h"

namespace marovane::standin {

namespace {

// The core's clients, in the order they came. Used from the worker thread and from the
// synchronous exports; every access holds the lock.
class IncomingConnections {
 public:
  static IncomingConnections& instance() {
    static auto* connections = new IncomingConnections;  // outlives the worker thread at exit
    return *connections;
  }

  // Announces the configured connections, once per process.
  void announceOnce() {
    {
      std::lock_guard lock(mutex_);
      if (announced_) return;
      announced_ = true;
    }
    for (const IncomingConnection& incoming : testConfiguration()->controlled.incoming) {
      PeerScheduler::instance().after(incoming.afterMs, [this, incoming] { announce(incoming); });
    }
  }

  Json list() {
    std::lock_guard lock(mutex_);
    return Json(clients_);
  }

  std::size_t size() {
    std::lock_guard lock(mutex_);
    return clients_.size();
  }

  // Changes the client with that id; false when there is none.
  template <typename Edit>
  bool change(int id, Edit edit) {
    std::lock_guard lock(mutex_);
    const auto it = find(id);
    if (it == clients_.end()) return false;
    edit(*it);
    return true;
  }

  // The client's record, or null.
  Json client(int id) {
    std::lock_guard lock(mutex_);
    const auto it = find(id);
    return it == clients_.end() ? Json() : *it;
  }

  void remove(int id) {
    std::lock_guard lock(mutex_);
    const auto it = find(id);
    if (it != clients_.end()) clients_.erase(it);
  }

  void forget() {
    std::lock_guard lock(mutex_);
    clients_.clear();
    announced_ = false;
  }

 private:
  std::vector<Json>::iterator find(int id) {
    return std::find_if(clients_.begin(), clients_.end(),
                        [id](const Json& client) { return client.value("id", -1) == id; });
  }

  void announce(const IncomingConnection& incoming) {
    {
      std::lock_guard lock(mutex_);
      const int id = incoming.client.value("id", -1);
      const auto it = find(id);
      if (it != clients_.end()) {
        *it = incoming.client;
      } else {
        clients_.push_back(incoming.client);
      }
    }
    sendGlobalEvent({{"name", "add_connection"}, {"client", incoming.client.dump()}});
    for (const ScriptedEvent& scripted : incoming.events) {
      PeerScheduler::instance().after(scripted.afterMs, [event = scripted.event] { sendGlobalEvent(event); });
    }
  }

  std::mutex mutex_;  // guards everything below
  std::vector<Json> clients_;
  bool announced_ = false;
};

IncomingConnections& connections() { return IncomingConnections::instance(); }

void sendClientRemoved(int id, bool close) {
  sendGlobalEvent({{"name", "on_client_remove"}, {"id", std::to_string(id)}, {"close", close ? "true" : "false"}});
}

void sendVoiceCallState(int id) {
  const Json client = connections().client(id);
  if (!client.is_null()) sendGlobalEvent({{"name", "update_voice_call_state"}, {"client", client.dump()}});
}

void setVoiceCall(int id, bool inCall) {
  connections().change(id, [inCall](Json& client) {
    client["in_voice_call"] = inCall;
    client["incoming_voice_call"] = false;
  });
  sendVoiceCallState(id);
}

}  // namespace

void forgetIncomingConnections() { connections().forget(); }

void defineIncomingConnections() {
  define<Op::cm_init>([]() -> Json {
    CoreRuntime::instance().connectionManagerStarted();
    connections().announceOnce();
    return nullptr;
  });
  define<Op::cm_get_clients_state>([]() -> Json { return connections().list().dump(); });
  define<Op::cm_get_clients_length>([]() -> Json { return connections().size(); });
  define<Op::cm_check_clients_length>([](const auto& args) -> Json {
    const std::size_t held = connections().size();
    if (held == std::size_t(args.length)) return nullptr;
    return "the core holds " + std::to_string(held) + " clients";
  });
  define<Op::cm_login_res>([](const auto& args) -> Json {
    if (args.res) {
      connections().change(args.connId, [](Json& client) { client["authorized"] = true; });
    } else {
      connections().remove(args.connId);
    }
    return nullptr;
  });
  // An accepted connection ends and stays listed until it is removed; a login request that is
  // turned down is dropped at once, as a refusal is.
  define<Op::cm_close_connection>([](const auto& args) -> Json {
    const Json client = connections().client(args.connId);
    if (client.is_null()) return nullptr;
    if (client.value("authorized", false)) {
      connections().change(args.connId, [](Json& listed) { listed["disconnected"] = true; });
      sendClientRemoved(args.connId, false);
    } else {
      connections().remove(args.connId);
      sendClientRemoved(args.connId, true);
    }
    return nullptr;
  });
  define<Op::cm_close_connection_window>([](const auto& args) -> Json {
    connections().remove(args.connId);
    return nullptr;
  });
  define<Op::cm_remove_disconnected_connection>([](const auto& args) -> Json {
    if (connections().client(args.connId).value("disconnected", false)) connections().remove(args.connId);
    return nullptr;
  });
  define<Op::cm_switch_permission>([](const auto& args) -> Json {
    static const std::vector<std::string> kPermissions = {"keyboard", "clipboard", "audio",       "file",
                                                          "restart",  "recording", "privacy_mode"};
    if (std::find(kPermissions.begin(), kPermissions.end(), args.name) == kPermissions.end()) {
      throw OperationFailure("PERMISSION", "no permission named " + args.name);
    }
    connections().change(args.connId, [&args](Json& client) { client[args.name] = args.enabled; });
    return nullptr;
  });
  define<Op::cm_handle_incoming_voice_call>([](const auto& args) -> Json {
    setVoiceCall(args.id, args.accept);
    return nullptr;
  });
  define<Op::cm_close_voice_call>([](const auto& args) -> Json {
    setVoiceCall(args.id, false);
    return nullptr;
  });
  define<Op::cm_can_elevate>([]() -> Json { return testConfiguration()->controlled.canElevate; });
}

}  // namespace marovane::standin
