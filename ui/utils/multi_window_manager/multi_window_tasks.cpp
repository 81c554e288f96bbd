#include "utils/multi_window_manager/multi_window_tasks.h"

#include <exception>

#include "log/log.h"

namespace marovane::ui {

namespace {

QCoro::Task<void> awaitLogged(QCoro::Task<void> task, std::string what) {
  try {
    co_await std::move(task);
  } catch (const std::exception& error) {
    vqx::log::get("App::multi_window")->warn("{} failed: {}", what, error.what());
  } catch (...) {
    vqx::log::get("App::multi_window")->warn("{} failed", what);
  }
}

}  // namespace

void runDetached(QCoro::Task<void> task, std::string what) { awaitLogged(std::move(task), std::move(what)); }

}  // namespace marovane::ui
