// The synthetic peer as the UI's bridge decodes it: every item of a session stream, the frame
// size and the fetched cursor arrive as the session model expects them.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "generated_bridge/marovane_impl.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "test_support.h"

namespace marovane::bridge {
namespace {

using testing::deliverQueued;
using testing::settle;

class PeerThroughBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest_reset();
    std::ofstream(configPath) << R"({"peer": {"fps": 0}})";
    ::setenv("MAROVANE_STANDIN_CONFIG", configPath.c_str(), 1);
    mvtest_restart_core();
    mvtest_use_manual_clock(1);
  }
  void TearDown() override {
    mvtest_reset();
    deliverQueued();
    ::unsetenv("MAROVANE_STANDIN_CONFIG");
    std::filesystem::remove(configPath);
    mvtest_restart_core();
  }
  static void settleItems() {
    mvtest_wait_idle();
    deliverQueued();
  }

  const std::filesystem::path configPath =
      std::filesystem::temp_directory_path() / ("standin_bridge_peer_" + std::to_string(::getpid()) + ".json");
  WindowBridgeSlot slot;
  MarovaneImpl impl{slot};
  QUuid session{QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")};
  const char* sessionText = "01234567-89ab-cdef-0123-456789abcdef";
};

TEST_F(PeerThroughBridgeTest, TheUiDecodesEveryItemAndReadsTheFrame) {
  EXPECT_EQ(impl.sessionAddSync(session, QStringLiteral("111"), false, false, false, false, false, QString(), false,
                                QString(), false, std::nullopt, QString())
                .value(),
            QString());
  std::vector<EventToUI> items;
  std::vector<std::string> errors;
  auto subscription = impl.sessionStart(session, QStringLiteral("111"))
                          .listen([&items](EventToUI item) { items.push_back(item); },
                                  [&errors](const std::exception_ptr& e) { errors.push_back(errorText(e)); });
  settleItems();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(std::get<EventToUI_Event>(items[1]).field0.contains(QStringLiteral(R"("name":"peer_info")")));
  const EventToUI_Cursor cursor = std::get<EventToUI_Cursor>(items[3]);
  EXPECT_EQ(cursor.id, QStringLiteral("1"));
  EXPECT_EQ(cursor.width * cursor.height * 4, cursor.colors.size());

  items.clear();
  ASSERT_EQ(mvtest_step_peer(sessionText), 1);
  settleItems();
  EXPECT_EQ(items, std::vector<EventToUI>{EventToUI_Rgba{0}});
  EXPECT_EQ(impl.sessionGetRgbaSize(session, 0).value(), 1280u * 720 * 4);
  EXPECT_TRUE(impl.sessionNextRgba(session, 0).ok());
  EXPECT_EQ(impl.sessionGetRgbaSize(session, 0).value(), 0u);

  auto shape = settle(impl.sessionGetCursorShape(session, QStringLiteral("1")));
  auto closed = settle(impl.sessionClose(session));
  settleItems();
  ASSERT_TRUE(shape->value && shape->value->has_value());
  EXPECT_EQ((*shape->value)->colors, cursor.colors);
  EXPECT_TRUE(closed->done);
  EXPECT_EQ(items.back(), EventToUI{EventToUI_Event{QStringLiteral("close")}});
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace marovane::bridge
