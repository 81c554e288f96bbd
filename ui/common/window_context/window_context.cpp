#include "common/window_context/window_context.h"

#include "models/platform_model/platform_ffi.h"

namespace marovane::ui {

WindowContext::WindowContext(std::shared_ptr<PlatformPlugins> plugins, bridge::MarovaneWire::Resolver resolver)
    : owner_(std::make_unique<QObject>()),
      platformFFI_(std::make_unique<PlatformFFI>(*this, std::move(plugins), std::move(resolver))) {}

WindowContext::~WindowContext() = default;

}  // namespace marovane::ui
