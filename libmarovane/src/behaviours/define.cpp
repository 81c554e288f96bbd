#include "behaviours/define.h"

#include <mutex>
#include <set>

#include "behaviours/test_configuration.h"
#include "shell_behaviours/shell_behaviours.h"

namespace marovane::standin {

namespace {

struct Defined {
  std::mutex mutex;  // guards operations
  std::set<Op> operations;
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
  registerShellBehaviours(defineBehaviour);
}

void removeDefinedBehaviours() {
  Defined& d = defined();
  std::lock_guard lock(d.mutex);
  for (const Op operation : d.operations) setBehaviour(operation, Behaviour());
  d.operations.clear();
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

}  // namespace marovane::standin
