#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <QString>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "common/window_context/window_context.h"
#include "testing/fake_platform_plugins.h"

namespace marovane::ui::testing {

// Lets the stand-in's worker post what it queued and runs what reached the UI thread, until
// `done` holds (at most `rounds` times). False when it never held.
bool pumpUntil(const std::function<bool()>& done, int rounds = 200);
// A few rounds of the above, for work that has no end to wait for.
void settle();

// Runs a task to its end by pumping, without a nested event loop; its value, or its error
// rethrown. Fails the test when the task never ends.
template <typename T>
T await(QCoro::Task<T> task) {
  struct Outcome {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
  };
  auto outcome = std::make_shared<Outcome>();
  [](QCoro::Task<T> task, std::shared_ptr<Outcome> out) -> QCoro::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        out->value = true;
      } else {
        out->value = co_await std::move(task);
      }
    } catch (...) {
      out->error = std::current_exception();
    }
    out->done = true;
  }(std::move(task), outcome);
  if (!pumpUntil([&] { return outcome->done; })) throw std::runtime_error("the task never ended");
  if (outcome->error) std::rethrow_exception(outcome->error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

// The stand-in's journal since the last reset.
nlohmann::ordered_json journal();
// The names of the operations in the journal, in call order.
std::vector<std::string> journalOperations();

// Windows on the stand-in core, each test in a fresh HOME with the stand-in restarted as a new
// process would be.
class StandinWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A window of the given kind whose PlatformFFI::init has run to its end.
  WindowContext& openWindow(const QString& appType, std::optional<DesktopType> desktopType,
                            std::optional<int> windowId = std::nullopt);
  // A window that has not started yet.
  WindowContext& newWindow(std::optional<DesktopType> desktopType, std::optional<int> windowId = std::nullopt,
                           bridge::MarovaneWire::Resolver resolver = bridge::MarovaneWire::processResolver());

  const std::filesystem::path& home() const { return home_; }

  std::shared_ptr<FakePlatformPlugins> plugins = std::make_shared<FakePlatformPlugins>();

 private:
  std::filesystem::path home_;
  std::optional<std::string> savedHome_;
  std::vector<std::unique_ptr<WindowContext>> windows_;
};

}  // namespace marovane::ui::testing
