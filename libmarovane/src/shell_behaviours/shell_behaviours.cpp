#include "shell_behaviours/shell_behaviours.h"

#include "shell_behaviours/http_requests.h"

namespace marovane::standin {

namespace {

HttpTransferRequest requestOf(const nlohmann::ordered_json& args) {
  HttpTransferRequest request;
  request.url = args.at("url").get<std::string>();
  request.method = args.at("method").get<std::string>();
  if (args.contains("body") && args["body"].is_string()) request.body = args["body"].get<std::string>();
  // The UI sends its header map as JSON text; one that does not parse goes without headers.
  auto headers = nlohmann::ordered_json::parse(args.value("header", std::string()), nullptr, false);
  if (headers.is_object()) request.headers = std::move(headers);
  return request;
}

}  // namespace

void registerShellBehaviours(const BehaviourRegistrar& registrar) {
  registrar("main_http_request", [](const nlohmann::ordered_json& args) {
    HttpRequests::instance().start(requestOf(args));
    return nlohmann::ordered_json();
  });
  registrar("main_get_http_status", [](const nlohmann::ordered_json& args) {
    return HttpRequests::instance().poll(args.at("url").get<std::string>());
  });
}

}  // namespace marovane::standin
