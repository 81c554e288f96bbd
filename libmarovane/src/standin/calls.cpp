#include "standin/calls.h"

#include <cstdio>
#include <string>

#include "log/log.h"
#include "standin/core_state.h"
#include "standin/messages.h"
#include "standin/held_replies.h"
#include "standin/post_worker.h"
#include "standin/records.h"

namespace marovane::standin {

namespace {

constexpr const char* kStandinError = "STANDIN_ERROR";

std::string bytesOf(const wire_uint_8_list* record) {
  if (record == nullptr || record->len <= 0) return {};
  return std::string(reinterpret_cast<const char*>(record->ptr), std::size_t(record->len));
}

// The text form of a session id: its 16 bytes as lower-case hex digits in 8-4-4-4-12 groups.
std::string uuidText(const wire_uint_8_list* record) {
  std::string text;
  for (std::int32_t i = 0; record != nullptr && i < record->len; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", record->ptr[i]);
    text += digits;
  }
  return text;
}

// The answer of a call: the behaviour's, else the default of the result kind.
PortMessage* answer(const OperationSpec& op, const nlohmann::ordered_json& args) {
  Behaviour behaviour = CoreState::instance().behaviour(op.id);
  return answerMessage(behaviour ? behaviour(args) : defaultAnswer(op.result), op.result);
}

PortMessage* asyncReply(const OperationSpec& op, const nlohmann::ordered_json& args,
                        const std::optional<InjectedFailure>& failure) {
  if (failure) return failureReply(failure->code, failure->message);
  try {
    return successReply(answer(op, args));
  } catch (const OperationFailure& error) {
    return failureReply(error.code(), error.what());
  } catch (const std::exception& error) {
    return failureReply(kStandinError, error.what());
  }
}

nlohmann::ordered_json readArguments(const ArgFill& fill) {
  ArgWriter writer;
  fill(writer);
  return writer.take();
}

void logFailure(const OperationSpec& op, const char* what) {
  try {
    vqx::log::get("libmarovane")->error("{} failed: {}", op.name, what);
  } catch (...) {
  }
}

}  // namespace

void ArgWriter::text(const char* name, wire_uint_8_list* record) {
  args_[name] = bytesOf(record);
  freeUint8List(record);
}

void ArgWriter::optText(const char* name, wire_uint_8_list* record) {
  if (record == nullptr) {
    args_[name] = nullptr;
  } else {
    text(name, record);
  }
}

void ArgWriter::sessionId(const char* name, wire_uint_8_list* record) {
  args_[name] = uuidText(record);
  freeUint8List(record);
}

void ArgWriter::intList(const char* name, wire_int_32_list* record) {
  auto values = nlohmann::ordered_json::array();
  for (std::int32_t i = 0; record != nullptr && i < record->len; ++i) values.push_back(record->ptr[i]);
  args_[name] = std::move(values);
  freeInt32List(record);
}

void ArgWriter::stringList(const char* name, wire_StringList* record) {
  auto texts = nlohmann::ordered_json::array();
  for (std::int32_t i = 0; record != nullptr && i < record->len; ++i) texts.push_back(bytesOf(record->ptr[i]));
  args_[name] = std::move(texts);
  freeStringList(record);
}

void ArgWriter::boolean(const char* name, bool value) { args_[name] = value; }
void ArgWriter::i32(const char* name, std::int32_t value) { args_[name] = value; }
void ArgWriter::u32(const char* name, std::uint32_t value) { args_[name] = value; }
void ArgWriter::u64(const char* name, std::uint64_t value) { args_[name] = value; }
void ArgWriter::usize(const char* name, std::uintptr_t value) { args_[name] = std::uint64_t{value}; }

void callAsync(const OperationSpec& op, std::int64_t port, const ArgFill& fill) noexcept {
  try {
    nlohmann::ordered_json args = readArguments(fill);
    CoreState::instance().record(op.name, args);
    auto failure = CoreState::instance().takeFailure(op.id);
    std::function<void()> post = [&op, port, args = std::move(args), failure] {
      postMessage(port, asyncReply(op, args, failure));
    };
    if (!HeldReplies::instance().keep(op.name, post)) PostWorker::instance().submit(std::move(post));
  } catch (const std::exception& error) {
    logFailure(op, error.what());
  } catch (...) {
    logFailure(op, "unknown error");
  }
}

WireSyncReturn callSync(const OperationSpec& op, const ArgFill& fill) noexcept {
  try {
    try {
      nlohmann::ordered_json args = readArguments(fill);
      CoreState::instance().record(op.name, args);
      if (auto failure = CoreState::instance().takeFailure(op.id)) {
        return syncReturn(newText(failure->message), false);
      }
      return syncReturn(answer(op, args), true);
    } catch (const std::exception& error) {
      return syncReturn(newText(error.what()), false);
    }
  } catch (...) {
    logFailure(op, "no memory for the answer");
    return nullptr;
  }
}

void callStream(const OperationSpec& op, std::int64_t port, const ArgFill& fill, StreamTargetOf target) noexcept {
  try {
    nlohmann::ordered_json args = readArguments(fill);
    CoreState::instance().record(op.name, args);
    if (auto failure = CoreState::instance().takeFailure(op.id)) {
      PostWorker::instance().submit([port, failure = *failure] {
        postMessage(port, failureReply(failure.code, failure.message));
      });
      return;
    }
    // Streams open here; their items come from the stand-in's behaviours and controls.
    StreamTarget stream = target(args);
    if (stream.kind == StreamTarget::Kind::Session) {
      CoreState::instance().addSessionStream(port, std::move(stream.key));
    } else {
      CoreState::instance().addGlobalStream(port, std::move(stream.key));
    }
    if (StreamBehaviour behaviour = CoreState::instance().streamBehaviour(op.id)) behaviour(port, args);
  } catch (const std::exception& error) {
    logFailure(op, error.what());
  } catch (...) {
    logFailure(op, "unknown error");
  }
}

}  // namespace marovane::standin
