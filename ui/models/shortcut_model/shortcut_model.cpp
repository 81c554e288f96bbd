#include "models/shortcut_model/shortcut_model.h"

#include <exception>

#include "common/widgets/keyboard_shortcuts/keyboard_shortcut_actions.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "log/log.h"

namespace {
auto logger() { return vqx::log::get("App::shortcut"); }
}  // namespace

namespace marovane::ui {

using bridge::awaitOrLog;
using bridge::runLogged;
using bridge::valueOrLog;

namespace {

constexpr auto kOptionKey = "keyboard-shortcuts";

// The window's last parsed option text and its two readings.
struct WindowShortcutConfig {
  ShortcutConfig config;
  ShortcutConfig activeConfig;
  std::optional<QString> lastRawConfig;
};

// In the stored key order, which every write keeps.
nlohmann::ordered_json decodeObject(const QString& text) {
  if (text.isEmpty()) return nlohmann::ordered_json::object();
  nlohmann::ordered_json value = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
  return value.is_object() ? value : nlohmann::ordered_json::object();
}

QString readOption(WindowContext& context) {
  return valueOrLog(context.platformFFI().ffiBind().mainGetLocalOption(QString::fromLatin1(kOptionKey)), QString());
}

}  // namespace

ShortcutConfig ShortcutConfig::parse(const QString& text) {
  ShortcutConfig config;
  if (text.isEmpty()) return config;
  const nlohmann::json value = nlohmann::json::parse(text.toStdString(), nullptr, false);
  if (!value.is_object()) return config;
  config.enabled = value.value("enabled", nlohmann::json()) == nlohmann::json(true);
  config.passThrough = value.value("pass_through", nlohmann::json()) == nlohmann::json(true);
  config.bindings = shortcutBindingMapsFrom(value.value("bindings", nlohmann::json()));
  return config;
}

ShortcutConfig ShortcutConfig::forPlatform(const ShortcutPlatformCapabilities& capabilities) const {
  const auto full = buildKeyboardShortcutActionGroups(false);
  std::set<QString> known;
  for (const auto& e : allActionEntries(full)) known.insert(e.actionId);
  std::set<QString> allowed;
  for (const auto& e : allActionEntries(filterKeyboardShortcutActionGroupsForPlatform(full, capabilities)))
    allowed.insert(e.actionId);
  ShortcutConfig filtered{enabled, passThrough, nlohmann::json::array()};
  for (const auto& binding : bindings) {
    const QString action = QString::fromStdString(binding["action"].get<std::string>());
    if (known.contains(action) && !allowed.contains(action)) continue;
    filtered.bindings.push_back(binding);
  }
  return filtered;
}

ShortcutConfig ShortcutModel::config(WindowContext& context, bool active) {
  auto cache = context.registry().find<WindowShortcutConfig>();
  if (!cache) {
    cache = std::make_shared<WindowShortcutConfig>();
    context.registry().put(cache);
  }
  const QString text = readOption(context);
  if (cache->lastRawConfig != text) {
    cache->config = ShortcutConfig::parse(text);
    cache->activeConfig = cache->config.forPlatform(currentPlatformCapabilities());
    cache->lastRawConfig = text;
  }
  return active ? cache->activeConfig : cache->config;
}

QCoro::Task<void> ShortcutModel::store(WindowContext& context, nlohmann::ordered_json object) {
  bridge::MarovaneImpl& impl = context.platformFFI().ffiBind();
  co_await awaitOrLog(impl.mainSetLocalOption(QString::fromLatin1(kOptionKey), QString::fromStdString(object.dump())),
                      "main_set_local_option");
  bridge::logIfFailed(impl.mainReloadKeyboardShortcuts());
}

QCoro::Task<void> ShortcutModel::setEnabled(WindowContext& context, bool value) {
  nlohmann::ordered_json object = decodeObject(readOption(context));
  object["enabled"] = value;
  if (value && shouldSeedDefaultShortcutBindings(object)) {
    const QString defaults = valueOrLog(context.platformFFI().ffiBind().mainGetDefaultKeyboardShortcuts(), QString());
    const nlohmann::ordered_json list = nlohmann::ordered_json::parse(defaults.toStdString(), nullptr, false);
    // Defaults that are not a list store nothing.
    if (!list.is_array()) {
      logger()->warn("main_get_default_keyboard_shortcuts: not a list");
      co_return;
    }
    object["bindings"] = filterDefaultBindingsForPlatform(list, currentPlatformCapabilities());
  } else if (object.contains("bindings")) {
    object["bindings"] = shortcutBindingMapsFrom(object["bindings"]);
  }
  co_await store(context, std::move(object));
}

QCoro::Task<void> ShortcutModel::setPassThrough(WindowContext& context, bool value) {
  nlohmann::ordered_json object = decodeObject(readOption(context));
  object["pass_through"] = value;
  co_await store(context, std::move(object));
}

bool ShortcutModel::sessionOpen() const {
  auto ffi = parent_.lock();
  return ffi && !ffi->closed;
}

void ShortcutModel::registerAction(const QString& action, std::function<void()> handler) {
  registerAsyncAction(action, [handler = std::move(handler)]() -> QCoro::Task<void> {
    handler();
    co_return;
  });
}

void ShortcutModel::registerAsyncAction(const QString& action, Handler handler) {
  if (sessionOpen()) handlers_[action] = std::move(handler);
}

void ShortcutModel::registerRefresher(const std::vector<QString>& actions, Handler refresher) {
  if (!sessionOpen()) return;
  auto shared = std::make_shared<Handler>(std::move(refresher));
  for (const QString& action : actions) refreshers_[action] = shared;
}

void ShortcutModel::clear() {
  handlers_.clear();
  refreshers_.clear();
}

void ShortcutModel::onTriggered(const QString& action) {
  if (!sessionOpen()) return;
  runLogged(run(parent_, this, action), "shortcut_triggered");
}

QCoro::Task<void> ShortcutModel::run(std::weak_ptr<FFI> weak, ShortcutModel* self, QString action) {
  auto open = [&] {
    auto ffi = weak.lock();
    return ffi && !ffi->closed;
  };
  try {
    if (auto it = self->refreshers_.find(action); it != self->refreshers_.end()) {
      std::shared_ptr<Handler> refresher = it->second;
      co_await (*refresher)();
      if (!open()) co_return;
      auto now = self->refreshers_.find(action);
      if (now == self->refreshers_.end() || now->second != refresher) co_return;
    }
    if (!open()) co_return;
    auto handler = self->handlers_.find(action);
    if (handler == self->handlers_.end()) {
      logger()->info("shortcut_triggered: no handler for {}", action.toStdString());
      co_return;
    }
    Handler run = handler->second;
    co_await run();
  } catch (const std::exception& error) {
    logger()->warn("shortcut_triggered: handler failed for {}: {}", action.toStdString(), error.what());
  }
}

}  // namespace marovane::ui
