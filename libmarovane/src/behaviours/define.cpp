#include "behaviours/define.h"

#include <mutex>
#include <set>

#include "behaviours/test_configuration.h"
#include "shell_behaviours/shell_behaviours.h"

namespace marovane::standin {

namespace {

struct Defined {
  std::mutex mutex;  // guards operations
  std::set<std::string> operations;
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
  registerShellBehaviours(define);
}

void removeDefinedBehaviours() {
  Defined& d = defined();
  std::lock_guard lock(d.mutex);
  for (const std::string& operation : d.operations) setBehaviour(operation, Behaviour());
  d.operations.clear();
}

void define(const std::string& operation, Behaviour behaviour) {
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

std::string textArg(const Json& args, const char* name) {
  const auto it = args.find(name);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flagArg(const Json& args, const char* name) {
  const auto it = args.find(name);
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace marovane::standin
