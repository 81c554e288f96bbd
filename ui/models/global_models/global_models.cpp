#include "models/global_models/global_models.h"

#include <memory>

#include "common/window_context/window_context.h"

namespace marovane::ui {

GlobalModels::GlobalModels(PlatformFFI& ffi, UiClock& clock)
    : server(ffi, clock),
      user(ffi, clock),
      ab(ffi, clock, user),
      group(ffi, clock, user) {
  // Every change of login pulls the books and groups again; a logout forgets them.
  AccountPeerModels peers;
  peers.pullAb = [this] { return ab.pullAb(ForcePullAb::listAndCurrent); };
  peers.pullGroup = [this] { return group.pull(); };
  peers.resetAb = [this] { return ab.reset(); };
  peers.resetGroup = [this] { return group.reset(); };
  user.setPeerModels(std::move(peers));
}

GlobalModels& globalModels(WindowContext& context) {
  if (auto* models = context.services().find<GlobalModels>()) return *models;
  GlobalModels& models = context.services().own(std::make_unique<GlobalModels>(context.platformFFI(), context.clock()));
  models.server.startPolling();
  return models;
}

}  // namespace marovane::ui
