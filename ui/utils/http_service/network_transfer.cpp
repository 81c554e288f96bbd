#include "utils/http_service/network_transfer.h"

#include "base/shared_library.h"

namespace marovane::ui {

namespace {

// The module's one entry (network_module/network_module.cpp); the caller owns what it returns.
using StartFunction = NetworkTransfer* (*)(const NetworkRequest&);
constexpr const char* kModuleFile = "libAppNetwork.so";
constexpr const char* kStartName = "marovane_start_network_transfer";

struct NetworkModule {
  StartFunction start = nullptr;
  QString error;
};

// Loaded once, at the first request; found through the search path of the library or program
// that holds this code (its build gives it the module's folder).
const NetworkModule& networkModule() {
  static const NetworkModule module = [] {
    NetworkModule loaded;
    SharedLibrary library(kModuleFile);
    if (!library.resolve(kStartName, loaded.start)) loaded.error = library.error();
    return loaded;
  }();
  return module;
}

}  // namespace

std::unique_ptr<NetworkTransfer> startNetworkTransfer(const NetworkRequest& request) {
  const NetworkModule& module = networkModule();
  if (module.start == nullptr) return nullptr;
  return std::unique_ptr<NetworkTransfer>(module.start(request));
}

QString networkModuleError() {
  const QString& error = networkModule().error;
  return QStringLiteral("The HTTP client could not be loaded: ") + (error.isEmpty() ? QStringLiteral("unknown error") : error);
}

}  // namespace marovane::ui
