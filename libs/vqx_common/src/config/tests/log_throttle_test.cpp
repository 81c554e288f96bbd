#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "config/log_throttle.h"

namespace vqx::config {
namespace {

using namespace std::chrono_literals;

class FakeClock final : public MonotonicClock {
 public:
  std::chrono::steady_clock::time_point now() const override { return now_; }
  void advance(std::chrono::steady_clock::duration by) { now_ += by; }
  void rewind(std::chrono::steady_clock::duration by) { now_ -= by; }

 private:
  std::chrono::steady_clock::time_point now_{std::chrono::hours(5)};
};

TEST(LogThrottle, CountsSuppressedCallsIntoTheNextPermittedLine) {
  FakeClock clock;
  LogThrottle throttle(30s, &clock);

  const auto first = throttle.should_log();
  EXPECT_TRUE(first.permitted);
  EXPECT_EQ(with_count_suffix("line", first.count), "line");

  for (int i = 0; i < 11; ++i) {
    clock.advance(2s);
    EXPECT_FALSE(throttle.should_log().permitted);
  }
  clock.advance(30s);
  const auto next = throttle.should_log();
  EXPECT_TRUE(next.permitted);
  EXPECT_EQ(next.count, 12u);
  EXPECT_EQ(with_count_suffix("line", next.count), "line (x12)");
}

TEST(LogThrottle, IntervalRunsFromTheLastPermittedLine) {
  FakeClock clock;
  LogThrottle throttle(5s, &clock);
  ASSERT_TRUE(throttle.should_log().permitted);
  clock.advance(4999ms);
  EXPECT_FALSE(throttle.should_log().permitted);
  clock.advance(1ms);  // exactly one interval
  EXPECT_EQ(throttle.should_log().count, 2u);
  clock.rewind(1h);  // a clock reading earlier counts as no time elapsed
  EXPECT_FALSE(throttle.should_log().permitted);
}

TEST(LogThrottle, ConcurrentCallersShareOnePermittedLineAndLoseNoCount) {
  FakeClock clock;
  LogThrottle throttle(1s, &clock);
  ASSERT_TRUE(throttle.should_log().permitted);
  clock.advance(1s);
  std::atomic<int> permitted{0};
  std::atomic<std::uint64_t> counted{0};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        if (const auto decision = throttle.should_log(); decision.permitted) {
          ++permitted;
          counted += decision.count;
        }
      }
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(permitted.load(), 1);
  clock.advance(1s);
  EXPECT_EQ(counted.load() + throttle.should_log().count, 4001u);
}

}  // namespace
}  // namespace vqx::config
