#include "log/log.h"
#include "service/service_version.h"

int main() {
  vqx::log::get("service")->info("service {} starting", marovane::service::version());
  return 0;
}
