#include "models/global_models/global_models.h"

#include <memory>

#include "common/window_context/window_context.h"

namespace marovane::ui {

namespace {

QCoro::Task<void> resetCache(AccountCacheModel* model) {
  model->reset();
  co_return;
}

}  // namespace

GlobalModels::GlobalModels(PlatformFFI& ffi, UiClock& clock)
    : server(ffi, clock),
      ab(ffi, AccountCacheModel::Kind::addressBooks),
      group(ffi, AccountCacheModel::Kind::deviceGroups),
      user(ffi, clock) {
  // A logout takes the cached books and groups away; pulling them is the address-book and group
  // models' own work.
  AccountPeerModels peers;
  peers.resetAb = [this] { return resetCache(&ab); };
  peers.resetGroup = [this] { return resetCache(&group); };
  user.setPeerModels(std::move(peers));
}

GlobalModels& globalModels(WindowContext& context) {
  if (auto* models = context.services().find<GlobalModels>()) return *models;
  GlobalModels& models = context.services().own(std::make_unique<GlobalModels>(context.platformFFI(), context.clock()));
  models.server.startPolling();
  return models;
}

}  // namespace marovane::ui
