#pragma once

#include <array>
#include <functional>

#include "generated_bridge/marovane_export_ids.h"

namespace marovane::bridge {

// The binding table of the core's exports for one window. Every export starts unbound; the first
// call looks its exact name up through the resolver and keeps the address for the window's
// life. A name that is not found raises MissingExportError and stays unbound, so the next call
// looks it up again. Used on the window's UI thread only.
class MarovaneWire {
 public:
  // Finds an export's address by name; null when there is none.
  using Resolver = std::function<void*(const char* name)>;

  // The running process's own symbols (the app has loaded the core before any window starts).
  static Resolver processResolver();

  explicit MarovaneWire(Resolver resolver = processResolver());

  void* bind(ExportId id);
  bool isBound(ExportId id) const { return slots_[static_cast<std::size_t>(id)] != nullptr; }

  // The export as a callable of its C signature (Fn is the export's declared pointer type).
  template <typename Fn>
  Fn fn(ExportId id) {
    return reinterpret_cast<Fn>(bind(id));
  }

 private:
  Resolver resolver_;
  std::array<void*, kExportCount> slots_{};
};

}  // namespace marovane::bridge
