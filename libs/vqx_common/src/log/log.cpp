#include "log/log.h"

#include <mutex>
#include <string>

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "log/line_formatter.h"
#include "log/log_router.h"
#include "log/log_setup.h"

namespace vqx::log {

namespace {

spdlog::level::level_enum to_spdlog(LevelFilter level) {
  switch (level) {
    case LevelFilter::Off: return spdlog::level::off;
    case LevelFilter::Error: return spdlog::level::err;
    case LevelFilter::Warn: return spdlog::level::warn;
    case LevelFilter::Info: return spdlog::level::info;
    case LevelFilter::Debug: return spdlog::level::debug;
    case LevelFilter::Trace: return spdlog::level::trace;
  }
  return spdlog::level::off;
}

struct LoggingState {
  LoggingState() {
    auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    console->set_formatter(std::make_unique<LineFormatter>());
    router = std::make_shared<LogRouter>(console);
    auto fallback = std::make_shared<Logger>("", router);
    fallback->set_level(to_spdlog(spec.level_for("")));
    spdlog::set_default_logger(fallback);
  }

  // Guards spec and the making and levelling of loggers; taken before spdlog's registry lock.
  std::mutex mutex;
  LevelSpec spec = LevelSpec::everything_at(LevelFilter::Info);
  std::shared_ptr<LogRouter> router;
};

LoggingState& state() {
  // Never destroyed: loggers may still log from other threads' exit paths.
  static LoggingState* const instance = new LoggingState();
  return *instance;
}

}  // namespace

std::shared_ptr<Logger> get(std::string_view target) {
  LoggingState& s = state();
  std::lock_guard lock(s.mutex);
  const std::string name(target);
  // Every logger in the registry was made here (or is the fallback above), so it is a Logger.
  if (auto existing = spdlog::get(name)) return std::static_pointer_cast<Logger>(existing);
  auto logger = std::make_shared<Logger>(name, s.router);
  logger->set_level(to_spdlog(s.spec.level_for(name)));
  spdlog::register_logger(logger);
  return logger;
}

namespace detail {

void install(const LevelSpec& spec, std::shared_ptr<spdlog::sinks::sink> destination) {
  LoggingState& s = state();
  std::lock_guard lock(s.mutex);
  s.spec = spec;
  s.router->route(std::move(destination), spec);
  spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& logger) {
    logger->set_level(to_spdlog(spec.level_for(logger->name())));
  });
}

}  // namespace detail

}  // namespace vqx::log
