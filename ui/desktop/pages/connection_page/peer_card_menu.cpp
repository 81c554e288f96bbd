#include "desktop/pages/connection_page/peer_card_menu.h"

#include <QLabel>
#include <QPointer>

#include "common/translate/translate.h"
#include "common/url_links/terminal_admin.h"
#include "common/widgets/peer_card/connect_in_peer_tab.h"
#include "common/window_context/window_context.h"
#include "desktop/widgets/menu/context_menu.h"
#include "desktop/widgets/menu/menu_entries.h"
#include "desktop/widgets/menu/menu_text_style.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

namespace {

constexpr double kDividerHeight = 3;
// The entries' inset: 12 px left, 3 px right.
const QMargins kEntryPadding(12, 0, 3, 0);

std::shared_ptr<MenuEntryButton> button(const QString& text, std::function<void()> action) {
  auto entry = std::make_shared<MenuEntryButton>(
      [text](const MenuTextStyle& style) -> QWidget* {
        auto* label = new QLabel(text);
        applyTextStyle(label, style);
        return label;
      },
      std::move(action));
  entry->padding = kEntryPadding;
  entry->dismissOnClicked = true;
  return entry;
}

}  // namespace

std::vector<PeerCardConnectEntry> peerCardConnectEntries(const Peer& peer, bool plainConnect,
                                                         const std::function<QString(const QString&)>& translate) {
  std::vector<PeerCardConnectEntry> entries;
  QString connect = translate(QStringLiteral("Connect"));
  if (!plainConnect && !peer.alias.isEmpty()) connect += QLatin1Char(' ') + peer.id;
  entries.push_back({connect});
  entries.push_back({translate(QStringLiteral("Transfer file")), true});
  entries.push_back({translate(QStringLiteral("View camera")), false, true});
  entries.push_back({translate(QStringLiteral("Terminal")) + QStringLiteral(" (beta)"), false, false, true});
  if (peer.platform == u"Windows") {
    entries.push_back(
        {translate(QStringLiteral("Terminal (Run as administrator)")) + QStringLiteral(" (beta)"), false, false, false, true});
  }
  if (peer.platform != u"Android") {
    entries.push_back({translate(QStringLiteral("TCP tunneling")), false, false, false, false, true});
  }
  return entries;
}

QWidget* showPeerCardMenu(WindowContext& context, QWidget* view, PeerTabIndex tab, const Peer& peer, QPoint globalPos) {
  if (view == nullptr) return nullptr;
  PlatformFFI& ffi = context.platformFFI();
  const Translator translator(coreTranslate(ffi.ffiBind()), ffi.localeName());
  const auto translate = [&translator](const QString& text) { return translator.translate(text); };
  WindowContext* window = &context;
  QPointer<QWidget> anchor(view);
  const auto entriesFor = [&](bool plainConnect, const QString& loginMethod) {
    MenuEntries entries;
    for (const PeerCardConnectEntry& entry : peerCardConnectEntries(peer, plainConnect, translate)) {
      entries.push_back(button(entry.label, [window, anchor, peer, tab, entry, loginMethod] {
        if (entry.isTerminalRunAsAdmin) setEnvTerminalAdmin(*window);
        PeerTabConnectOptions options;
        options.isFileTransfer = entry.isFileTransfer;
        options.isViewCamera = entry.isViewCamera;
        options.isTcpTunneling = entry.isTcpTunneling;
        options.isTerminal = entry.isTerminal || entry.isTerminalRunAsAdmin;
        options.loginMethod = loginMethod;
        bridge::runLogged(connectInPeerTab(*window, anchor, peer, tab, options), "connect");
      }));
    }
    return entries;
  };
  return showContextMenu(view->window(), globalPos, context.clock(), kDividerHeight, [&](std::function<void()>) {
    MenuEntries entries = entriesFor(false, {});
    entries.push_back(std::make_shared<MenuEntryDivider>());
    entries.push_back(std::make_shared<MenuEntrySubMenu>(translate(QStringLiteral("Request approval")),
                                                          entriesFor(true, QStringLiteral("request-approval")),
                                                          kEntryPadding));
    return entries;
  });
}

}  // namespace marovane::ui
