#pragma once

#include <algorithm>
#include <memory>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "generated_bridge/port_value.h"

struct PortMessage;

namespace marovane::bridge {

// The constant description of one operation: its snake-case name (which also names a stream's
// reply port) and its argument names in call order.
struct BridgeTaskMeta {
  std::string_view debugName;
  std::span<const std::string_view> argNames;

  bool operator==(const BridgeTaskMeta& other) const {
    return debugName == other.debugName && std::ranges::equal(argNames, other.argNames);
  }
};

// A result decoder: the converted payload of a reply to the operation's result type.
template <typename T>
using Decoder = T (*)(const PortValue& payload);

// A non-owning reference to a callable, for the native calls that a form runs before it
// returns; keeps the 296 operation methods free of per-method templates and allocations.
template <typename Signature>
class FunctionRef;

template <typename R, typename... Args>
class FunctionRef<R(Args...)> {
 public:
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
  FunctionRef(F&& callable)  // NOLINT: implicit on purpose, like a function pointer
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        invoke_([](void* object, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return invoke_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*invoke_)(void*, Args...);
};

// An asynchronous or stream operation's call, as its form runs it: the native call of the
// operation's export with a reply port (converting the arguments on the way), the result
// decoder and the description. The asynchronous form calls at once, so a reference to the call
// is enough; a stream keeps its call (and so its arguments) until the first listen.
template <typename T, typename NativeCall = FunctionRef<void(std::int64_t port)>>
struct BridgeTask {
  const BridgeTaskMeta& meta;
  Decoder<T> decode;
  NativeCall call;
};

// A synchronous operation's call: the native call returns the export's WireSyncReturn.
template <typename T>
struct BridgeSyncTask {
  const BridgeTaskMeta& meta;
  Decoder<T> decode;
  FunctionRef<PortMessage*()> call;
};

}  // namespace marovane::bridge
