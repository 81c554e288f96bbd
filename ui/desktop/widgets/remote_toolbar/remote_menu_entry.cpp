#include "desktop/widgets/remote_toolbar/remote_menu_entry.h"

#include "desktop/widgets/menu/menu_entries.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"

namespace marovane::ui::remote_menu_entry {

namespace {

std::shared_ptr<MenuEntryBase> sendingEntry(const QString& label, std::function<void()> send,
                                            std::function<void()> dismiss) {
  auto entry = std::make_shared<MenuEntryButton>(label, [send = std::move(send), dismiss = std::move(dismiss)] {
    send();
    if (dismiss) dismiss();
  });
  entry->padding = QMargins(8, 0, 5, 0);
  entry->dismissOnClicked = true;
  return entry;
}

}  // namespace

std::shared_ptr<MenuEntryBase> insertCtrlAltDel(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId,
                                                const Translator& translate, std::function<void()> dismiss) {
  return sendingEntry(
      translate(QStringLiteral("Insert Ctrl + Alt + Del")),
      [&bridge, sessionId] { bridge::runLogged(bridge.sessionCtrlAltDel(sessionId), "session_ctrl_alt_del"); },
      std::move(dismiss));
}

std::shared_ptr<MenuEntryBase> insertLock(bridge::MarovaneImpl& bridge, bridge::SessionId sessionId,
                                          const Translator& translate, std::function<void()> dismiss) {
  return sendingEntry(
      translate(QStringLiteral("Insert Lock")),
      [&bridge, sessionId] { bridge::runLogged(bridge.sessionLockScreen(sessionId), "session_lock_screen"); },
      std::move(dismiss));
}

}  // namespace marovane::ui::remote_menu_entry
