#include "utils/http_service/core_http_reply.h"

#include <chrono>
#include <string>
#include <nlohmann/json.hpp>

#include "generated_bridge/marovane_impl.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

constexpr std::chrono::milliseconds kPollInterval{100};
const QString kPending = QStringLiteral(" ");

HttpResponse decodeReply(const QString& reply) {
  auto json = nlohmann::json::parse(reply.toStdString());
  HttpResponse response;
  response.body = QByteArray::fromStdString(json.at("body").get<std::string>());
  for (const auto& [name, value] : json.at("headers").get<nlohmann::json::object_t>()) {
    response.headers.insert(QString::fromStdString(name), QString::fromStdString(value.get<std::string>()));
  }
  const auto& status = json.at("status_code");
  if (!status.is_number_integer()) throw std::invalid_argument("status_code is not an integer");
  response.statusCode = status.get<int>();
  return response;
}

// What was wrong with a reply, without any of its text: the JSON parser's own message quotes
// the input it read last, so a syntax error is told by its place alone.
std::string replyFault(const std::exception& error) {
  if (const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&error)) {
    return "no JSON (syntax error at byte " + std::to_string(syntax->byte) + ")";
  }
  return error.what();
}

}  // namespace

HttpResponse parseCoreHttpReply(const QString& reply) {
  try {
    return decodeReply(reply);
  } catch (const std::exception& error) {
    // The reply may be a login's answer with the account's token in it: only its length and what
    // was wrong with it are told, never its text.
    const std::string why = replyFault(error);
    const std::size_t length = reply.toUtf8().size();
    vqx::log::get("App::http_service")->error("Failed to parse response ({} bytes)\nError:\n{}", length, why);
    throw HttpServiceError("Failed to parse response.\nA reply of " + std::to_string(length) + " bytes: " + why);
  }
}

QCoro::Task<QString> pollForCoreHttpReply(bridge::MarovaneImpl& bridge, UiClock clock, QString url) {
  while (true) {
    std::optional<QString> answer = co_await bridge.mainGetHttpStatus(url);
    if (!answer) throw HttpServiceError("The HTTP request failed");
    if (*answer != kPending) co_return *answer;
    co_await clock.sleep(kPollInterval);
  }
}

}  // namespace marovane::ui
