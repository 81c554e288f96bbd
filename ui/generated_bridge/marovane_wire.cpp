#include "generated_bridge/marovane_wire.h"

#include <dlfcn.h>

#include <string>

#include "generated_bridge/bridge_errors.h"

namespace marovane::bridge {

MarovaneWire::Resolver MarovaneWire::processResolver() {
  return [](const char* name) { return dlsym(RTLD_DEFAULT, name); };
}

MarovaneWire::MarovaneWire(Resolver resolver) : resolver_(std::move(resolver)) {}

void* MarovaneWire::bind(ExportId id) {
  void*& slot = slots_[static_cast<std::size_t>(id)];
  if (slot == nullptr) {
    const char* name = kExportNames[static_cast<std::size_t>(id)];
    void* address = resolver_ ? resolver_(name) : nullptr;
    if (address == nullptr) {
      throw MissingExportError(std::string("the core library has no export named \"") + name + "\"");
    }
    slot = address;
  }
  return slot;
}

}  // namespace marovane::bridge
