#include "test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace marovane::bridge::testing {

namespace {

// Queued invocations need an application object on the test's thread.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "bridge_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace

void deliverQueued() { QCoreApplication::sendPostedEvents(); }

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
