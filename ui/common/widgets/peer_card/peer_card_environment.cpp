#include "common/widgets/peer_card/peer_card_environment.h"

#include "common/translate/translate.h"
#include "common/url_links/terminal_admin.h"
#include "common/window_context/window_context.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/global_models/global_models.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

void PeerCardEnvironment::showToast(const QString& text) const {
  if (dialogs && dialogs->showToast) dialogs->showToast(text);
}

void PeerCardEnvironment::showErrorToast(const QString& text) const {
  if (dialogs && dialogs->showErrorToast) dialogs->showErrorToast(text);
}

PeerCardEnvironment PeerCardEnvironment::of(WindowContext& context, QPointer<QWidget> view) {
  PlatformFFI& ffi = context.platformFFI();
  GlobalModels& models = globalModels(context);
  PeerTabModel* tabs = &models.peerTab;
  WindowContext* window = &context;
  PeerCardEnvironment env{ffi.ffiBind(),
                          models.ab,
                          models.user,
                          [tabs] { return static_cast<PeerTabIndex>(tabs->currentTab()); },
                          windowTranslate(ffi),
                          AddressBookDialogServices::of(context),
                          [window, view](const Peer& peer, PeerTabIndex tab, PeerTabConnectOptions options) {
                            bridge::runLogged(connectInPeerTab(*window, view, peer, tab, std::move(options)), "connect");
                          },
                          [window] { ui::setEnvTerminalAdmin(*window); },
                          [&ffi] { return bridge::valueOrLog(ffi.ffiBind().isCustomClient(), false); }};
  return env;
}

}  // namespace marovane::ui
