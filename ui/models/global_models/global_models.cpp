#include "models/global_models/global_models.h"

#include <memory>

#include "common/window_context/window_context.h"

namespace marovane::ui {

GlobalModels& globalModels(WindowContext& context) {
  if (auto* models = context.services().find<GlobalModels>()) return *models;
  GlobalModels& models = context.services().own(std::make_unique<GlobalModels>(context.platformFFI(), context.clock()));
  models.server.startPolling();
  return models;
}

}  // namespace marovane::ui
