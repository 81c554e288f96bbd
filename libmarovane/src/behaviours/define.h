#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "standin/behaviours.h"

namespace marovane::standin {

using Json = nlohmann::ordered_json;

// Gives an operation its behaviour. The stand-in's build configuration is loaded before the
// behaviour first runs, so option reads always see the settings it routes.
void define(const std::string& operation, Behaviour behaviour);

// Takes every behaviour defined here away (the operations answer the default of their result
// kind again), or gives them back.
void removeDefinedBehaviours();
void defineAllBehaviours();

// An argument of the call, as the journal shows it.
std::string textArg(const Json& args, const char* name);
bool flagArg(const Json& args, const char* name);

// The families of operations.
void defineSmallFamilies();
void defineOptionScopes();
void defineCommonValues();
void defineStartupAndStatus();

}  // namespace marovane::standin
