// The frame slot of each stream and display: one frame in flight, read in place by the UI until
// it releases it, and freed when the session closes or the UI closes the stream.

#include <cstring>

#include <gtest/gtest.h>

#include "generated_bridge/marovane_exports.h"
#include "libmarovane_test_controls.h"
#include "session_test_core.h"

namespace marovane::standin::testing {
namespace {

constexpr std::uint64_t kFrameBytes = 1280 * 720 * 4;
const Json kRgba0 = Json::array({1, 0});

class FrameSlotTest : public SessionCoreTest {
 protected:
  void SetUp() override {
    SessionCoreTest::SetUp();
    addSession(a, "111");
    port = start(a, "111");
    takeItems(port);  // the opening events
  }

  // What the UI sees of the display's frame: the size and whether the bytes are there.
  std::pair<std::uint64_t, bool> frameSeen(std::int32_t display = 0) {
    return {rgbaSize(a, display), session_get_rgba(a.text.c_str(), display) != nullptr};
  }

  const TestSession a = session(1);
  std::int64_t port = 0;
};

TEST_F(FrameSlotTest, OneFrameIsInFlightUntilTheUiReleasesIt) {
  EXPECT_EQ(frameSeen(), std::make_pair(std::uint64_t{0}, false));
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 1);
  EXPECT_EQ(takeItems(port), std::vector<Json>{kRgba0});
  EXPECT_EQ(frameSeen(), std::make_pair(kFrameBytes, true));
  EXPECT_EQ(frameSeen(1), std::make_pair(std::uint64_t{0}, false)) << "a display the stream does not show";

  const std::uint8_t* inFlight = session_get_rgba(a.text.c_str(), 0);
  std::vector<std::uint8_t> before(inFlight, inFlight + kFrameBytes);
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 0) << "no new frame into a slot in flight";
  const std::int64_t refresh = newPort();
  wire_session_refresh(refresh, a.wire(), 0);
  EXPECT_EQ(asyncAnswer(refresh), nullptr);
  EXPECT_TRUE(takeItems(port).empty());
  EXPECT_EQ(std::memcmp(session_get_rgba(a.text.c_str(), 0), before.data(), kFrameBytes), 0) << "unchanged in place";

  nextRgba(a, 0);
  EXPECT_EQ(frameSeen(), std::make_pair(std::uint64_t{0}, false));
  wire_session_refresh(refresh, a.wire(), 0);
  EXPECT_EQ(takeItems(refresh).size(), 1u);
  EXPECT_EQ(takeItems(port), std::vector<Json>{kRgba0}) << "a refresh makes a frame at once into a free slot";
  EXPECT_EQ(frameSeen(), std::make_pair(kFrameBytes, true));
}

TEST_F(FrameSlotTest, TestFramesMayHaveAnySizeOrNoBytes) {
  const std::uint8_t seven[7] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(mvtest_post_frame(a.text.c_str(), 0, seven, 7), 1);
  EXPECT_EQ(mvtest_post_frame(a.text.c_str(), 0, seven, 7), -1) << "in flight";
  EXPECT_EQ(takeItems(port), std::vector<Json>{kRgba0});
  EXPECT_EQ(rgbaSize(a, 0), 7u);
  EXPECT_EQ(std::memcmp(session_get_rgba(a.text.c_str(), 0), seven, 7), 0);
  nextRgba(a, 0);

  EXPECT_EQ(mvtest_post_rgba_item(a.text.c_str(), 2), 1);
  EXPECT_EQ(takeItems(port), std::vector<Json>{Json::array({1, 2})});
  EXPECT_EQ(frameSeen(2), std::make_pair(std::uint64_t{0}, false));
  EXPECT_EQ(mvtest_post_frame(session(9).text.c_str(), 0, seven, 7), 0) << "no such session";
}

TEST_F(FrameSlotTest, ClosingTheSessionFreesItsSlots) {
  ASSERT_EQ(mvtest_step_peer(a.text.c_str()), 1);
  const std::int64_t closing = newPort();
  wire_session_close(closing, a.wire());
  asyncAnswer(closing);
  EXPECT_EQ(takeItems(port), (std::vector<Json>{kRgba0, Json::array({0, "close"})}));
  EXPECT_EQ(frameSeen(), std::make_pair(std::uint64_t{0}, false));
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 0);
}

TEST_F(FrameSlotTest, AStreamTheUiClosedIsForgottenSoAMovedSessionNeverStalls) {
  ASSERT_EQ(mvtest_step_peer(a.text.c_str()), 1);
  takeItems(port);
  // The tab moves: its old window closes its stream without releasing the frame, and the new
  // window opens a stream of its own under the same session id.
  closePort(port);
  const std::int64_t moved = startWithDisplays(a, "111", {0});
  takeItems(moved);

  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 1);
  EXPECT_EQ(takeItems(moved), std::vector<Json>{kRgba0});
  const std::uint8_t* newest = session_get_rgba(a.text.c_str(), 0);
  EXPECT_EQ(rgbaSize(a, 0), kFrameBytes);
  nextRgba(a, 0);
  EXPECT_NE(session_get_rgba(a.text.c_str(), 0), newest) << "the new stream's frame was the one read and released";
  EXPECT_EQ(mvtest_step_peer(a.text.c_str()), 1) << "and its slot is free again";
  takeItems(moved);
  nextRgba(a, 0);

  // The restored tab asks for the display's first messages; the refused post drops the old
  // stream with the frame it held.
  const std::int64_t init = newPort();
  wire_session_request_new_display_init_msgs(init, a.wire(), 0);
  asyncAnswer(init);
  EXPECT_EQ(takeItems(moved).size(), 2u) << "cursor and cursor position";
  EXPECT_EQ(frameSeen(), std::make_pair(std::uint64_t{0}, false));
  EXPECT_EQ(mvtest_post_session_event(a.text.c_str(), R"({"name":"toast"})"), 1);
}

}  // namespace
}  // namespace marovane::standin::testing
