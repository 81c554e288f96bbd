#include "test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace marovane::bridge::testing {

void deliverQueued() {
  // A burst longer than a receiver's turn takes several passes.
  for (int pass = 0; pass < 256; ++pass) QCoreApplication::sendPostedEvents();
}

std::optional<BridgeError> bridgeErrorOf(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const BridgeError& bridgeError) {
    return bridgeError;
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace marovane::bridge::testing
