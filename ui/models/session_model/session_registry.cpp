#include "models/session_model/session_registry.h"

#include "common/window_context/window_context.h"
#include "models/global_models/global_models.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

// The registry's kind of the global container, apart from the session containers, so that no
// peer ID can name it.
struct GlobalFFI {
  std::shared_ptr<FFI> ffi;
};

}  // namespace

void initGlobalFFI(WindowContext& context) {
  if (context.registry().isRegistered<GlobalFFI>()) return;
  context.registry().put(std::make_shared<GlobalFFI>(GlobalFFI{FFI::create(context, std::nullopt, &globalModels(context))}));
}

std::shared_ptr<FFI> globalFFI(const WindowContext& context) {
  auto global = context.registry().find<GlobalFFI>();
  return global ? global->ffi : nullptr;
}

std::shared_ptr<FFI> findFFI(const WindowContext& context, const QString& tag) {
  return context.registry().find<FFI>(tag);
}

}  // namespace marovane::ui
