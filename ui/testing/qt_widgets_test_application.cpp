#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Widgets need an application object; nothing else of the window shell runs in the programs
// that link this.
class QtWidgetsApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() == nullptr) app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "widget_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new QtWidgetsApplicationEnvironment);

}  // namespace
