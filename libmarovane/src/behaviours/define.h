#pragma once

#include <nlohmann/json.hpp>

#include "generated_bridge/marovane_operation_ids.h"
#include "standin/behaviours.h"

namespace marovane::standin {

using Json = nlohmann::ordered_json;
using Op = bridge::OperationId;

// Gives an operation its behaviour. The stand-in's build configuration is loaded before the
// behaviour first runs, so option reads always see the settings it routes.
void defineBehaviour(Op operation, Behaviour behaviour);

// The same for a behaviour that reads the operation's argument record, e.g.
//   define<Op::main_get_local_option>([](const auto& args) -> Json { return read(args.key); });
// An operation or an argument the operations table lacks fails to compile.
template <Op Id, typename Body>
void define(Body body) {
  defineBehaviour(Id, typedBehaviour<Id>(std::move(body)));
}

// Gives a stream operation what it does once its stream is open: body(port, argument record).
void defineStreamBehaviour(Op operation, StreamBehaviour behaviour);
template <Op Id, typename Body>
void defineStream(Body body) {
  defineStreamBehaviour(Id, typedStreamBehaviour<Id>(std::move(body)));
}

// Takes every behaviour defined here away (the operations answer the default of their result
// kind again), or gives them back.
void removeDefinedBehaviours();
void defineAllBehaviours();

// The families of operations.
void defineSmallFamilies();
void defineOptionScopes();
void defineCommonValues();
void defineStartupAndStatus();
void defineSessions();
void defineHomeState();
void defineSettingsFacts();
void defineIncomingConnections();
void defineSecuritySettings();
// Forgets which permissions were asked for, the removed discovered peers and whether favourites
// were stored, as a restarted process would.
void forgetHomeState();

}  // namespace marovane::standin
