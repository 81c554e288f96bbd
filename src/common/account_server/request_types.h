#pragma once

#include <cstdint>
#include <string>

#include "base/result.h"

// What one account-server request gives back.
namespace marovane::common {

// Why a request failed, as the log shows it.
struct RequestError {
  std::string message;
};

// An answer of the direct path: the HTTP status and the body as text.
struct DirectAnswer {
  std::uint16_t status = 0;
  std::string body;
};
using DirectOutcome = vqx::Result<DirectAnswer, RequestError>;

// The body of the answer, whatever its status, or the error.
using RequestResult = vqx::Result<std::string, RequestError>;

}  // namespace marovane::common
