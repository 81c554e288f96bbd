#include "behaviours/define.h"

#include <mutex>
#include <set>

#include "behaviours/test_configuration.h"
#include "installer/installation.h"
#include "shell_behaviours/shell_behaviours.h"

namespace marovane::standin {

namespace {

struct Defined {
  std::mutex mutex;  // guards operations
  std::set<Op> operations;
  std::set<Op> streamOperations;
};

Defined& defined() {
  static auto* instance = new Defined;  // outlives the worker thread at exit
  return *instance;
}

}  // namespace

void defineAllBehaviours() {
  defineSmallFamilies();
  defineOptionScopes();
  defineCommonValues();
  defineStartupAndStatus();
  defineSessions();
  defineHomeState();
  defineSettingsFacts();
  defineIncomingConnections();
  defineSecuritySettings();
  defineInstallation();
  registerShellBehaviours(defineBehaviour);
}

void removeDefinedBehaviours() {
  Defined& d = defined();
  std::lock_guard lock(d.mutex);
  for (const Op operation : d.operations) setBehaviour(operation, Behaviour());
  d.operations.clear();
  for (const Op operation : d.streamOperations) setStreamBehaviour(operation, StreamBehaviour());
  d.streamOperations.clear();
}

void defineBehaviour(Op operation, Behaviour behaviour) {
  {
    Defined& d = defined();
    std::lock_guard lock(d.mutex);
    d.operations.insert(operation);
  }
  setBehaviour(operation, [behaviour = std::move(behaviour)](const Json& args) {
    testConfiguration();
    return behaviour(args);
  });
}

void defineStreamBehaviour(Op operation, StreamBehaviour behaviour) {
  {
    Defined& d = defined();
    std::lock_guard lock(d.mutex);
    d.streamOperations.insert(operation);
  }
  setStreamBehaviour(operation, [behaviour = std::move(behaviour)](std::int64_t port, const Json& args) {
    testConfiguration();
    behaviour(port, args);
  });
}

}  // namespace marovane::standin
