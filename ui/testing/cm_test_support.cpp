#include "cm_test_support.h"


#include "dialog_test_support.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "models/global_models/global_models.h"
#include "models/session_model/session_registry.h"

namespace marovane::ui::testing {

namespace {

QCoro::Task<void> counted(int& count) {
  ++count;
  co_return;
}

}  // namespace

void CmWindowTest::SetUp() {
  StandinTest::SetUp();
  windows->add(0);
  startWindow();
}

void CmWindowTest::startWindow() {
  global.reset();
  server = nullptr;
  context.reset();
  context = startedWindow(
      clock.clock(), windows, [](WindowContext& window) { window.setCurrentDesktopType(DesktopType::cm); },
      QStringLiteral("cm"));
  ASSERT_TRUE(context);
  initGlobalFFI(*context);
  global = globalFFI(*context);
  server = &globalModels(*context).server;
  CmWindowSteps& cm = server->cmWindow;
  cm.show = [this] { return counted(steps.shows); };
  cm.hide = [this] { return counted(steps.hides); };
  cm.bringToFront = [this] { return counted(steps.fronts); };
  cm.minimize = [this] { ++steps.minimizes; };
  cm.close = [this] { ++steps.closes; };
  deliverReplies();
}

void CmWindowTest::TearDown() {
  global.reset();
  server = nullptr;
  context.reset();
  qunsetenv("MAROVANE_STANDIN_CONFIG");
  mvtest_restart_core();
  StandinTest::TearDown();
}

nlohmann::ordered_json CmWindowTest::clientJson(int id, const std::string& name, const std::string& peerId,
                                                const nlohmann::ordered_json& changes) {
  nlohmann::ordered_json client{{"id", id},
                                {"authorized", false},
                                {"is_file_transfer", false},
                                {"is_view_camera", false},
                                {"is_terminal", false},
                                {"port_forward", ""},
                                {"name", name},
                                {"avatar", ""},
                                {"peer_id", peerId},
                                {"keyboard", true},
                                {"clipboard", true},
                                {"audio", true},
                                {"file", true},
                                {"restart", true},
                                {"recording", true},
                                {"block_input", true},
                                {"privacy_mode", false},
                                {"disconnected", false},
                                {"from_switch", false},
                                {"in_voice_call", false},
                                {"incoming_voice_call", false}};
  for (const auto& [key, value] : changes.items()) client[key] = value;
  return client;
}

void CmWindowTest::addConnection(const nlohmann::ordered_json& client) {
  server->addConnection({{"name", "add_connection"}, {"client", client.dump()}});
}

void CmWindowTest::removeClient(int id, bool close) {
  server->onClientRemove({{"name", "on_client_remove"}, {"id", std::to_string(id)}, {"close", close ? "true" : "false"}});
}

void CmWindowTest::useConfiguration(const nlohmann::ordered_json& configuration) {
  useStandinConfiguration(configDir.path(), configuration);
}

std::size_t CmWindowTest::callCount(const char* operation) const { return journalCalls(operation).size(); }

}  // namespace marovane::ui::testing
