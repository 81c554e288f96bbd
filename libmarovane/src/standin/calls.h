#pragma once

#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

#include "generated_bridge/abi/marovane_abi.h"
#include "generated_bridge/marovane_operation_ids.h"
#include "standin/stream_target.h"

namespace marovane::standin {

enum class Form { Async, Sync, Stream };

// What an operation answers, and so how its answer is encoded.
enum class ResultKind {
  Unit,
  String,
  OptString,
  Bool,
  OptBool,
  I32,
  OptI32,
  I64,
  Usize,
  F64,
  StringList,
  OptIntList,
  OptCursorShape,
  EventToUI,
};

struct OperationSpec {
  bridge::OperationId id;
  const char* name;
  Form form;
  ResultKind result;
};

// Reads the arguments of one call, in wire order, into a JSON object and frees the wire records
// that the call handed over.
class ArgWriter {
 public:
  void text(const char* name, wire_uint_8_list* record);
  void optText(const char* name, wire_uint_8_list* record);
  void sessionId(const char* name, wire_uint_8_list* record);
  void intList(const char* name, wire_int_32_list* record);
  void stringList(const char* name, wire_StringList* record);
  void boolean(const char* name, bool value);
  void i32(const char* name, std::int32_t value);
  void u32(const char* name, std::uint32_t value);
  void u64(const char* name, std::uint64_t value);
  void usize(const char* name, std::uintptr_t value);

  nlohmann::ordered_json take() { return std::move(args_); }

 private:
  nlohmann::ordered_json args_ = nlohmann::ordered_json::object();
};

using ArgFill = std::function<void(ArgWriter&)>;
// The stream that a stream operation's call opens (streamTarget<Id>).
using StreamTargetOf = StreamTarget (*)(const nlohmann::ordered_json& args);

// The bodies of the generated exports. None of them throws. Asynchronous answers are posted
// later from the stand-in's worker thread, never inside the export.
void callAsync(const OperationSpec& op, std::int64_t port, const ArgFill& fill) noexcept;
WireSyncReturn callSync(const OperationSpec& op, const ArgFill& fill) noexcept;
void callStream(const OperationSpec& op, std::int64_t port, const ArgFill& fill, StreamTargetOf target) noexcept;

}  // namespace marovane::standin
