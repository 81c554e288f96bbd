#pragma once

#include <type_traits>

#include "base/result.h"
#include "ipc/json/error.h"

namespace marovane::ipc::json {

// Runs a decoder that throws `Error` and returns its value or its failure, as the public entry
// points of the decoders hand them out.
template <class Decode>
auto capture(Decode&& decode) -> vqx::Result<std::invoke_result_t<Decode>, Error> {
  using Result = vqx::Result<std::invoke_result_t<Decode>, Error>;
  try {
    return Result::success(decode());
  } catch (const Error& failure) {
    return Result::failure(failure);
  }
}

}  // namespace marovane::ipc::json
