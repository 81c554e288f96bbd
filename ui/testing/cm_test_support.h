#pragma once

#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>

#include "common/window_context/window_context.h"
#include "models/server_model/server_model.h"
#include "models/session_model/ffi.h"
#include "shell_test_support.h"
#include "testing/fake_multi_window.h"

namespace marovane::ui::testing {

// The connection-manager window on the stand-in core and a manual clock: its context with the
// global session container and the window's server model, whose window steps are counted
// instead of done.
class CmWindowTest : public StandinTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the window (again, after a new configuration): init with cm_init, the global
  // container and the server model's counted steps.
  void startWindow();

  // A client record as the core sends it: not authorized, a desktop connection, every
  // permission on; `changes` replaces members.
  static nlohmann::ordered_json clientJson(int id, const std::string& name, const std::string& peerId,
                                           const nlohmann::ordered_json& changes = nlohmann::ordered_json::object());
  // The core's events, handed to the model as the window's event dispatch does.
  void addConnection(const nlohmann::ordered_json& client);
  void removeClient(int id, bool close);
  // The stand-in's build configuration from now on (restarts the core); a window started after it
  // meets its "incoming" connections.
  void useConfiguration(const nlohmann::ordered_json& configuration);
  // Runs a task on the window's loop to its end.
  template <typename T>
  void run(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
    ASSERT_FALSE(done->error) << done->errorText();
  }
  std::size_t callCount(const char* operation) const;

  ManualClock clock;
  std::shared_ptr<FakeMultiWindowPlugin> windows = std::make_shared<FakeMultiWindowPlugin>();
  std::unique_ptr<WindowContext> context;
  std::shared_ptr<FFI> global;
  ServerModel* server = nullptr;
  QTemporaryDir configDir;
  struct Steps {
    int shows = 0;
    int hides = 0;
    int fronts = 0;
    int minimizes = 0;
    int closes = 0;
  } steps;
};

}  // namespace marovane::ui::testing
