#pragma once

#include <nlohmann/json.hpp>

namespace marovane::standin {

// With MAROVANE_STANDIN_JOURNAL naming a file, every journaled call is appended to it as one
// JSON line {"ms": milliseconds since the stand-in loaded, "op": name, "args": {...}}, so that a
// run of the real app can be followed from outside. The file is created private (mode 0600) and
// secrets (passwords, codes, tokens, the OS password) are written as "<redacted>".
inline constexpr const char* kJournalFileVariable = "MAROVANE_STANDIN_JOURNAL";
inline constexpr const char* kRedacted = "<redacted>";

void appendToJournalFile(const char* operation, const nlohmann::ordered_json& args);

// The arguments as the file shows them: secrets replaced.
nlohmann::ordered_json redactedArgs(const char* operation, const nlohmann::ordered_json& args);

}  // namespace marovane::standin
