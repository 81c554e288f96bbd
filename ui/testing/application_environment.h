#pragma once

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace marovane::ui::testing {

// The test program's one application object, of the kind its tests need: made before the first
// test unless one exists already, and gone after the last. Its arguments live as long as it.
template <class Application>
class ApplicationEnvironment : public ::testing::Environment {
 public:
  explicit ApplicationEnvironment(std::string programName) : name_(std::move(programName)) {}

  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) app_ = std::make_unique<Application>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::string name_;
  int argc_ = 1;
  char* argv_[2] = {name_.data(), nullptr};
  std::unique_ptr<Application> app_;
};

// Registers the environment with the test program; for a namespace-scope initialiser.
template <class Application>
::testing::Environment* addApplicationEnvironment(std::string programName) {
  return ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment<Application>(std::move(programName)));
}

}  // namespace marovane::ui::testing
