#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "common/widgets/keyboard_shortcuts/shortcut_utils.h"

namespace marovane::bridge {
class MarovaneImpl;
}

namespace marovane::ui {

class DesktopTabController;
class FFI;
class PeerInfo;
class WindowContext;

// Whether the displays may be switched while privacy mode runs with the implementation.
bool allowDisplaySwitchInPrivacyMode(bridge::MarovaneImpl& bridge, const PeerInfo& pi, const QString& implKey);

// The option "keyboard-shortcuts" as read: only the JSON value true turns a flag on.
struct ShortcutConfig {
  bool enabled = false;
  bool passThrough = false;
  nlohmann::json bindings = nlohmann::json::array();

  static ShortcutConfig parse(const QString& text);
  // Without the bindings of catalogue actions the platform does not allow.
  ShortcutConfig forPlatform(const ShortcutPlatformCapabilities& capabilities) const;
};

// One session's keyboard-shortcut actions by id, and the window's reading and switching of the
// stored bindings. Runs on the window's UI thread.
class ShortcutModel {
 public:
  using Handler = std::function<QCoro::Task<void>()>;

  explicit ShortcutModel(std::weak_ptr<FFI> parent) : parent_(std::move(parent)) {}

  // Window-wide: the option is read on every call and parsed again only when its text changed.
  static ShortcutConfig config(WindowContext& context, bool active = false);
  static bool isEnabled(WindowContext& context) { return config(context).enabled; }
  static bool isPassThrough(WindowContext& context) { return config(context).passThrough; }
  static ShortcutPlatformCapabilities currentPlatformCapabilities() { return {}; }
  // Store the flag (seeding the core's defaults on a first enable) and make the core reload.
  static QCoro::Task<void> setEnabled(WindowContext& context, bool value);
  static QCoro::Task<void> setPassThrough(WindowContext& context, bool value);

  // Per session; registrations after the session closed are ignored.
  void registerAction(const QString& action, std::function<void()> handler);
  void registerAsyncAction(const QString& action, Handler handler);
  void unregister(const QString& action) { handlers_.erase(action); }
  bool hasAction(const QString& action) const { return handlers_.contains(action); }
  void registerRefresher(const std::vector<QString>& actions, Handler refresher);
  void clear();
  // Runs the action's refresher, then its handler; returns at once.
  void onTriggered(const QString& action);

  // What the session's toolbar offers the actions "toggle_toolbar" and "pin_toolbar"; a page
  // without a toolbar gives none.
  struct ToolbarActions {
    std::function<QCoro::Task<void>()> switchHide;
    std::function<QCoro::Task<void>()> switchPin;
  };
  // The session-level actions; the remote page registers them when it starts.
  static void registerSessionShortcutActions(const std::shared_ptr<FFI>& ffi, DesktopTabController* tabController,
                                             ToolbarActions toolbar = {});

 private:
  bool sessionOpen() const;
  static QCoro::Task<void> run(std::weak_ptr<FFI> weak, ShortcutModel* self, QString action);
  static QCoro::Task<void> store(WindowContext& context, nlohmann::ordered_json object);

  std::weak_ptr<FFI> parent_;
  std::map<QString, Handler> handlers_;
  std::map<QString, std::shared_ptr<Handler>> refreshers_;
};

}  // namespace marovane::ui
