#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace marovane::standin {

// Reads one argument of a call's journal entry into a field of the operation's generated
// argument record. An argument that is missing or of another JSON type leaves the field at its
// default ("", false, 0, nullopt, an empty list), as a call that never sent it would.

inline void readArg(const nlohmann::ordered_json& args, const char* name, std::string& field) {
  const auto it = args.find(name);
  if (it != args.end() && it->is_string()) field = it->get<std::string>();
}

inline void readArg(const nlohmann::ordered_json& args, const char* name, std::optional<std::string>& field) {
  const auto it = args.find(name);
  if (it != args.end() && it->is_string()) field = it->get<std::string>();
}

inline void readArg(const nlohmann::ordered_json& args, const char* name, bool& field) {
  const auto it = args.find(name);
  if (it != args.end() && it->is_boolean()) field = it->get<bool>();
}

template <typename Number>
  requires std::is_arithmetic_v<Number>
void readArg(const nlohmann::ordered_json& args, const char* name, Number& field) {
  const auto it = args.find(name);
  if (it != args.end() && it->is_number()) field = it->get<Number>();
}

template <typename Item>
void readArg(const nlohmann::ordered_json& args, const char* name, std::vector<Item>& field) {
  const auto it = args.find(name);
  if (it == args.end() || !it->is_array()) return;
  for (const auto& item : *it) {
    if constexpr (std::is_same_v<Item, std::string>) {
      if (item.is_string()) field.push_back(item.get<std::string>());
    } else if (item.is_number()) {
      field.push_back(item.get<Item>());
    }
  }
}

}  // namespace marovane::standin
