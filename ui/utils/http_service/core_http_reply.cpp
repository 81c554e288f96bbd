#include "utils/http_service/core_http_reply.h"

#include <chrono>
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

}  // namespace

HttpResponse parseCoreHttpReply(const QString& reply) {
  try {
    return decodeReply(reply);
  } catch (const std::exception& error) {
    vqx::log::get("App::http_service")
        ->error("Failed to parse response\n{}\nError:\n{}", reply.toStdString(), error.what());
    throw HttpServiceError("Failed to parse response.\n" + reply.toStdString());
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
