#include "models/local_shortcuts/local_shortcut_dispatcher.h"

#include <algorithm>
#include <array>
#include <exception>

#include <QGuiApplication>
#include <QWindow>

#include <qcoro/qcorotask.h>

#include "common/window_context/window_registry.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"

namespace {
auto logger() { return vqx::log::get("App::shortcut"); }
}  // namespace

namespace marovane::ui {

namespace {

// Actions after which the keys pressed on the peer by name would mean something else.
bool releasesForwardedKeys(const QString& action) {
  static const std::array<QLatin1StringView, 6> kActions = {
      QLatin1StringView("toggle_view_only"),        QLatin1StringView("toggle_show_my_cursor"),
      QLatin1StringView("keyboard_mode_map"),       QLatin1StringView("keyboard_mode_translate"),
      QLatin1StringView("keyboard_mode_legacy"),    QLatin1StringView("send_clipboard_keystrokes")};
  return isKeyUpShortcutAction(action) || std::ranges::any_of(kActions, [&](auto a) { return action == a; });
}

}  // namespace

bool isKeyUpShortcutAction(const QString& action) {
  static const std::array<QLatin1StringView, 6> kKeyUpShortcutActions = {
      QLatin1StringView("close_tab"),      QLatin1StringView("switch_tab_next"), QLatin1StringView("switch_tab_prev"),
      QLatin1StringView("restart_remote"), QLatin1StringView("switch_sides"),    QLatin1StringView("toggle_chat")};
  return std::ranges::any_of(kKeyUpShortcutActions, [&](auto a) { return action == a; });
}

LocalShortcutWindowState::LocalShortcutWindowState() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    focusWatch_ = QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [this] { forgetFiredKeys(); });
}

LocalShortcutWindowState::~LocalShortcutWindowState() { QObject::disconnect(focusWatch_); }

void LocalShortcutWindowState::forgetFiredKeys() {
  firedKeys.clear();
  keyUpActions.clear();
  clipboardModifierReleases.clear();
}

std::shared_ptr<LocalShortcutWindowState> LocalShortcutWindowState::of(WindowRegistry& registry) {
  if (auto state = registry.find<LocalShortcutWindowState>()) return state;
  auto state = std::make_shared<LocalShortcutWindowState>();
  registry.put(state);
  return state;
}

std::shared_ptr<PendingRelease> PendingRelease::start(std::function<QCoro::Task<void>()> release) {
  auto pending = std::make_shared<PendingRelease>();
  auto run = [](std::function<QCoro::Task<void>()> release, std::shared_ptr<PendingRelease> pending) -> QCoro::Task<void> {
    try {
      co_await release();
    } catch (const std::exception& error) {
      logger()->warn("Releasing the shortcut's modifiers failed: {}", error.what());
    }
    pending->finish();
  };
  bridge::runLogged(run(std::move(release), pending), "shortcut modifier release");
  return pending;
}

void PendingRelease::finish() {
  done_ = true;
  for (std::coroutine_handle<> waiter : std::exchange(waiting_, {})) waiter.resume();
}

LocalShortcutDispatcher::LocalShortcutDispatcher(std::shared_ptr<LocalShortcutWindowState> window,
                                                 std::function<void(const QString&)> onAction)
    : windowState_(std::move(window)), window_(*windowState_), core_(std::make_shared<Core>()) {
  core_->onAction = std::move(onAction);
}

LocalShortcutDispatcher::~LocalShortcutDispatcher() {
  clear();
  // A dispatcher that goes leaves no entry naming it.
  std::erase_if(window_.keyUpActions, [this](const auto& entry) { return entry.second.dispatcher == this; });
  std::erase_if(window_.clipboardModifierReleases, [this](const auto& entry) { return entry.second.dispatcher == this; });
}

bool LocalShortcutDispatcher::tryDispatch(const KeyEvent& event, bool viewOnly, const Matcher& match) {
  return dispatch(event.physicalKey, event.kind == KeyEventKind::down, match, {}, event.kind == KeyEventKind::up,
                  viewOnly);
}

bool LocalShortcutDispatcher::tryDispatchRaw(const RawKeyEvent& event, bool viewOnly, const Matcher& match,
                                             const Release& releaseModifiers) {
  return dispatch(event.physicalKey, event.down && !event.repeat, match, releaseModifiers, !event.down, viewOnly);
}

bool LocalShortcutDispatcher::dispatch(std::uint32_t physicalKey, bool isKeyDown, const Matcher& match,
                                       const Release& release, bool isKeyUp, bool viewOnly) {
  if (isKeyUp) {
    if (window_.firedKeys.erase(physicalKey) == 0) return false;
    auto node = window_.keyUpActions.extract(physicalKey);
    auto clipboard = window_.clipboardModifierReleases.extract(physicalKey);
    Release release;
    if (!clipboard.empty()) {
      // The key-up waits for the very release its key-down started.
      release = [pending = clipboard.mapped().release]() -> QCoro::Task<void> { co_await wait(pending); };
    }
    if (!node.empty() && node.mapped().dispatcher) node.mapped().dispatcher->trigger(node.mapped().action, release);
    return true;
  }
  if (window_.firedKeys.contains(physicalKey)) return true;
  if (!isKeyDown || !match) return false;
  std::optional<QString> action = match();
  if (!action) return false;
  window_.firedKeys.insert(physicalKey);
  if (viewOnly) core_->pausedAfterViewOnly = true;
  const bool clipboard = *action == QLatin1String("send_clipboard_keystrokes");
  if (isKeyUpShortcutAction(*action) || clipboard) {
    window_.keyUpActions[physicalKey] = {this, *action};
    if (clipboard && release) {
      // The modifiers go up at the key-down, so the peer sees them released before the key-up,
      // which waits for this same release before the keystrokes are typed.
      std::shared_ptr<PendingRelease> pending = PendingRelease::start(release);
      window_.clipboardModifierReleases[physicalKey] = {this, pending};
      trigger(std::nullopt, [pending]() -> QCoro::Task<void> { co_await wait(pending); });
    } else {
      trigger(std::nullopt, release);
    }
  } else {
    window_.keyUpActions.erase(physicalKey);
    trigger(*action, release);
  }
  return true;
}

void LocalShortcutDispatcher::trigger(std::optional<QString> action, Release release) {
  bridge::runLogged(runTrigger(core_, std::move(action), std::move(release)), "local shortcut");
}

QCoro::Task<void> LocalShortcutDispatcher::runTrigger(std::shared_ptr<Core> core, std::optional<QString> action,
                                                      Release release) {
  const int generation = core->generation;
  const QString name = action.value_or(QString());
  try {
    if (release) co_await release();
    if (action && core->generation == generation && releasesForwardedKeys(*action) &&
        !core->forwardedKeyReleases.empty()) {
      std::map<std::uint32_t, Release> releases = std::exchange(core->forwardedKeyReleases, {});
      std::vector<QCoro::Task<void>> running;
      for (auto& [key, run] : releases) running.push_back(run());
      for (auto& task : running) co_await std::move(task);
    }
    if (action && core->generation == generation && core->onAction) core->onAction(*action);
  } catch (const std::exception& error) {
    logger()->warn("Local shortcut failed for {}: {}", name.toStdString(), error.what());
  }
}

void LocalShortcutDispatcher::recordForwardedKey(std::uint32_t physicalKey, bool isKeyDown, Release release) {
  if (isModifierUsage(physicalKey)) return;
  if (isKeyDown)
    core_->forwardedKeyReleases.try_emplace(physicalKey, std::move(release));
  else
    core_->forwardedKeyReleases.erase(physicalKey);
}

std::vector<std::uint32_t> LocalShortcutDispatcher::takeModifiersToRestore(const KeyEvent& event,
                                                                           const std::set<std::uint32_t>& held) {
  return takeModifiers(event.physicalKey, event.kind != KeyEventKind::up, held);
}

std::vector<std::uint32_t> LocalShortcutDispatcher::takeRawModifiersToRestore(const RawKeyEvent& event,
                                                                              const std::set<std::uint32_t>& held) {
  return takeModifiers(event.physicalKey, event.down, held);
}

std::vector<std::uint32_t> LocalShortcutDispatcher::takeModifiers(std::uint32_t physicalKey, bool isKeyDown,
                                                                  const std::set<std::uint32_t>& held) {
  std::erase_if(modifiersToRestore_, [&](std::uint32_t key) { return !held.contains(key); });
  if (!isKeyDown || isModifierUsage(physicalKey)) return {};
  return std::exchange(modifiersToRestore_, {});
}

bool LocalShortcutDispatcher::resumeModifiersAfterViewOnly(std::uint32_t physicalKey,
                                                           const std::set<std::uint32_t>& held) {
  if (!core_->pausedAfterViewOnly) return false;
  core_->pausedAfterViewOnly = false;
  for (std::uint32_t key : held) {
    if (key == physicalKey || !isModifierUsage(key)) continue;
    if (std::ranges::find(modifiersToRestore_, key) == modifiersToRestore_.end()) modifiersToRestore_.push_back(key);
  }
  return true;
}

void LocalShortcutDispatcher::clear() {
  for (auto& [key, deferred] : window_.keyUpActions)
    if (deferred.dispatcher == this) deferred.dispatcher = nullptr;
  std::erase_if(window_.keyUpActions, [](const auto& entry) { return entry.second.dispatcher == nullptr; });
  std::erase_if(window_.clipboardModifierReleases, [this](const auto& entry) { return entry.second.dispatcher == this; });
  modifiersToRestore_.clear();
  core_->forwardedKeyReleases.clear();
  core_->pausedAfterViewOnly = false;
  ++core_->generation;
}

}  // namespace marovane::ui
