#include "log/init_log.h"
#include "log/log.h"
#include "service/service_version.h"

int main() {
  auto log_handle = vqx::log::init_log(false, "service");
  vqx::log::get("service")->info("service {} starting", marovane::service::version());
  return 0;
}
