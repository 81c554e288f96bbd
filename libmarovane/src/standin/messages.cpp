#include "standin/messages.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace marovane::standin {

namespace {

PortMessage* newMessage(std::int32_t kind) {
  auto* message = new PortMessage{};
  message->kind = kind;
  return message;
}

[[noreturn]] void misfit(const nlohmann::ordered_json& answer, const char* expected) {
  throw std::invalid_argument(std::string("answer ") + answer.dump() + " is not " + expected);
}

std::int64_t integer(const nlohmann::ordered_json& answer) {
  if (!answer.is_number_integer()) misfit(answer, "an integer");
  return answer.get<std::int64_t>();
}

const std::string& text(const nlohmann::ordered_json& answer) {
  if (!answer.is_string()) misfit(answer, "a text");
  return answer.get_ref<const std::string&>();
}

bool flag(const nlohmann::ordered_json& answer) {
  if (!answer.is_boolean()) misfit(answer, "a bool");
  return answer.get<bool>();
}

PortMessage* intList(const nlohmann::ordered_json& answer) {
  if (!answer.is_array()) misfit(answer, "a list of integers");
  std::vector<std::int32_t> values;
  for (const auto& item : answer) values.push_back(static_cast<std::int32_t>(integer(item)));
  return newTypedList(MV_ELEMENT_INT32, values.data(), values.size(), sizeof(std::int32_t));
}

PortMessage* byteList(const nlohmann::ordered_json& answer) {
  if (!answer.is_array()) misfit(answer, "a list of bytes");
  std::vector<std::uint8_t> bytes;
  for (const auto& item : answer) bytes.push_back(static_cast<std::uint8_t>(integer(item)));
  return newTypedList(MV_ELEMENT_UINT8, bytes.data(), bytes.size(), 1);
}

PortMessage* cursorShape(const nlohmann::ordered_json& answer) {
  if (!answer.is_array() || answer.size() != 5) misfit(answer, "[hotx, hoty, width, height, colors]");
  std::int32_t numbers[4];
  for (int i = 0; i < 4; ++i) numbers[i] = static_cast<std::int32_t>(integer(answer[i]));
  PortMessage* colors = byteList(answer[4]);  // checked before anything else is allocated
  return newList({newInt32(numbers[0]), newInt32(numbers[1]), newInt32(numbers[2]), newInt32(numbers[3]), colors});
}

}  // namespace

PortMessage* newNull() { return newMessage(MV_PORT_NULL); }

PortMessage* newBool(bool value) {
  PortMessage* message = newMessage(MV_PORT_BOOL);
  message->value.flag = value ? 1 : 0;
  return message;
}

PortMessage* newInt32(std::int32_t value) {
  PortMessage* message = newMessage(MV_PORT_INT32);
  message->value.int32 = value;
  return message;
}

PortMessage* newInt64(std::int64_t value) {
  PortMessage* message = newMessage(MV_PORT_INT64);
  message->value.int64 = value;
  return message;
}

PortMessage* newDouble(double value) {
  PortMessage* message = newMessage(MV_PORT_DOUBLE);
  message->value.real = value;
  return message;
}

PortMessage* newText(const std::string& text) {
  PortMessage* message = newMessage(MV_PORT_STRING);
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  message->value.text = copy;
  return message;
}

PortMessage* newList(const std::vector<PortMessage*>& items) {
  PortMessage* message = newMessage(MV_PORT_LIST);
  message->value.list.count = static_cast<std::int64_t>(items.size());
  message->value.list.items = new PortMessage*[items.size() + 1];
  for (std::size_t i = 0; i < items.size(); ++i) message->value.list.items[i] = items[i];
  return message;
}

PortMessage* newTypedList(std::int32_t element, const void* data, std::size_t count, std::size_t elementSize) {
  PortMessage* message = newMessage(MV_PORT_TYPED_LIST);
  // 8-byte words keep every element kind aligned.
  auto* buffer = new std::uint64_t[(count * elementSize + 7) / 8 + 1];
  if (count > 0) std::memcpy(buffer, data, count * elementSize);
  message->value.typed.element = element;
  message->value.typed.count = static_cast<std::int64_t>(count);
  message->value.typed.data = buffer;
  return message;
}

void freeMessage(PortMessage* message) {
  if (message == nullptr) return;
  switch (message->kind) {
    case MV_PORT_STRING:
      delete[] message->value.text;
      break;
    case MV_PORT_LIST:
      for (std::int64_t i = 0; i < message->value.list.count; ++i) freeMessage(message->value.list.items[i]);
      delete[] message->value.list.items;
      break;
    case MV_PORT_TYPED_LIST:
      delete[] static_cast<const std::uint64_t*>(message->value.typed.data);
      break;
    default:
      break;
  }
  delete message;
}

PortMessage* answerMessage(const nlohmann::ordered_json& answer, ResultKind kind) {
  bool absent = answer.is_null();
  switch (kind) {
    case ResultKind::Unit: return newNull();
    case ResultKind::String: return newText(text(answer));
    case ResultKind::OptString: return absent ? newNull() : newText(text(answer));
    case ResultKind::Bool: return newBool(flag(answer));
    case ResultKind::OptBool: return absent ? newNull() : newBool(flag(answer));
    case ResultKind::I32: return newInt32(static_cast<std::int32_t>(integer(answer)));
    case ResultKind::OptI32: return absent ? newNull() : newInt32(static_cast<std::int32_t>(integer(answer)));
    case ResultKind::I64:
    case ResultKind::Usize: return newInt64(integer(answer));
    case ResultKind::F64:
      if (!answer.is_number()) misfit(answer, "a number");
      return newDouble(answer.get<double>());
    case ResultKind::StringList: {
      if (!answer.is_array()) misfit(answer, "a list of texts");
      for (const auto& item : answer) text(item);  // check every item before allocating
      std::vector<PortMessage*> items;
      for (const auto& item : answer) items.push_back(newText(item.get_ref<const std::string&>()));
      return newList(items);
    }
    case ResultKind::OptIntList: return absent ? newNull() : intList(answer);
    case ResultKind::OptCursorShape: return absent ? newNull() : cursorShape(answer);
    case ResultKind::EventToUI: misfit(answer, "an answer: session items come on the stream");
  }
  return newNull();
}

nlohmann::ordered_json defaultAnswer(ResultKind kind) {
  switch (kind) {
    case ResultKind::String: return "";
    case ResultKind::Bool: return false;
    case ResultKind::I32:
    case ResultKind::I64:
    case ResultKind::Usize: return 0;
    case ResultKind::F64: return 0.0;
    case ResultKind::StringList: return nlohmann::ordered_json::array();
    default: return nullptr;
  }
}

PortMessage* successReply(PortMessage* payload) { return newList({newInt32(0), payload}); }

PortMessage* failureReply(const std::string& code, const std::string& message) {
  return newList({newInt32(1), newText(code), newText(message), newNull()});
}

}  // namespace marovane::standin
