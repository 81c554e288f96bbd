#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "generated_bridge/abi/marovane_abi.h"
#include "standin/calls.h"

namespace marovane::standin {

// Message records that the stand-in builds for the UI and frees again: after posting them, or
// when the UI hands a synchronous result back.
PortMessage* newNull();
PortMessage* newBool(bool value);
PortMessage* newInt32(std::int32_t value);
PortMessage* newInt64(std::int64_t value);
PortMessage* newDouble(double value);
PortMessage* newText(const std::string& text);
PortMessage* newList(const std::vector<PortMessage*>& items);
PortMessage* newTypedList(std::int32_t element, const void* data, std::size_t count, std::size_t elementSize);
void freeMessage(PortMessage* message);

// The answer of an operation as a message of its result kind; throws std::invalid_argument when
// the JSON does not fit the kind.
PortMessage* answerMessage(const nlohmann::ordered_json& answer, ResultKind kind);

// What an operation answers until it has a behaviour: "", false, 0, null, an empty list.
nlohmann::ordered_json defaultAnswer(ResultKind kind);

// Reply messages of the asynchronous and stream forms.
PortMessage* successReply(PortMessage* payload);  // [0, payload]
PortMessage* failureReply(const std::string& code, const std::string& message);  // [1, code, message, null]

}  // namespace marovane::standin
