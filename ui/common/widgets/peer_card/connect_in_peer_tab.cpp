#include "common/widgets/peer_card/connect_in_peer_tab.h"

#include "common/url_links/connect_request.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

std::optional<PeerTabPassword> peerTabPassword(const Peer& peer, PeerTabIndex tab, bool personalBook,
                                               const std::optional<QString>& defaultSharedPassword) {
  if (tab != PeerTabIndex::ab || personalBook) return std::nullopt;
  if (!peer.password.isEmpty()) return PeerTabPassword{peer.password, true};
  if (defaultSharedPassword) return PeerTabPassword{*defaultSharedPassword, true};
  return std::nullopt;
}

QCoro::Task<void> connectInPeerTab(WindowContext& context, QPointer<QWidget> view, Peer peer, PeerTabIndex tab,
                                   PeerTabConnectOptions options) {
  bridge::MarovaneImpl& core = context.platformFFI().ffiBind();
  if (tab == PeerTabIndex::ab && !peer.alias.isEmpty()) {
    const QString own = co_await bridge::awaitOrLog(core.mainGetPeerOption(peer.id, QStringLiteral("alias")), QString(),
                                                    "main_get_peer_option");
    if (own.isEmpty()) co_await bridge::awaitOrLog(core.mainSetPeerAlias(peer.id, peer.alias), "main_set_peer_alias");
  }
  AbModel& ab = globalModels(context).ab;
  ConnectOptions request;
  request.isFileTransfer = options.isFileTransfer;
  request.isViewCamera = options.isViewCamera;
  request.isTcpTunneling = options.isTcpTunneling;
  request.isRDP = options.isRDP;
  request.isTerminal = options.isTerminal;
  request.loginMethod = options.loginMethod;
  if (const auto password = peerTabPassword(peer, tab, ab.current().isPersonal(), ab.getdefaultSharedPassword())) {
    request.password = password->password;
    request.isSharedPassword = password->shared;
  }
  co_await connect(context, view, peer.id, request);
}

}  // namespace marovane::ui
