#include "shell_behaviours/shell_behaviours.h"

#include "shell_behaviours/account_auth.h"
#include "shell_behaviours/account_caches.h"
#include "shell_behaviours/http_requests.h"

namespace marovane::standin {

namespace {

using bridge::OperationId;

HttpTransferRequest requestOf(const OperationArgs<OperationId::main_http_request>& args) {
  HttpTransferRequest request;
  request.url = args.url;
  request.method = args.method;
  request.body = args.body;
  // The UI sends its header map as JSON text; one that does not parse goes without headers.
  auto headers = nlohmann::ordered_json::parse(args.header, nullptr, false);
  if (headers.is_object()) request.headers = std::move(headers);
  return request;
}

}  // namespace

void registerShellBehaviours(const BehaviourRegistrar& registrar) {
  registrar(OperationId::main_http_request,
            typedBehaviour<OperationId::main_http_request>([](const auto& args) {
              HttpRequests::instance().start(requestOf(args));
              return nlohmann::ordered_json();
            }));
  registrar(OperationId::main_get_http_status,
            typedBehaviour<OperationId::main_get_http_status>(
                [](const auto& args) { return HttpRequests::instance().poll(args.url); }));

  registrar(OperationId::main_account_auth, typedBehaviour<OperationId::main_account_auth>([](const auto& args) {
              AccountAuth::instance().start(args.op);
              return nlohmann::ordered_json();
            }));
  registrar(OperationId::main_account_auth_cancel, typedBehaviour<OperationId::main_account_auth_cancel>([]() {
              AccountAuth::instance().cancel();
              return nlohmann::ordered_json();
            }));
  registrar(OperationId::main_account_auth_result, typedBehaviour<OperationId::main_account_auth_result>([]() {
              return nlohmann::ordered_json(AccountAuth::instance().result());
            }));
  registrar(OperationId::main_get_login_device_info, typedBehaviour<OperationId::main_get_login_device_info>([]() {
              return nlohmann::ordered_json(loginDeviceInfo(""));
            }));
  registerAccountCaches(registrar);
}

}  // namespace marovane::standin
