#include "log/background_writer_sink.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace vqx::log {
namespace {

class CollectingSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override { lines_.emplace_back(msg.payload.begin(), msg.payload.end()); }
  void flush_() override {}

 private:
  std::vector<std::string> lines_;
};

TEST(BackgroundWriter, DeliversEveryLineInEachThreadsOrderByFlush) {
  auto collected = std::make_shared<CollectingSink>();
  BackgroundWriterSink writer(collected, 4);  // a small queue makes the loggers wait for the writer
  constexpr int kThreads = 4;
  constexpr int kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&writer, t] {
      for (int i = 0; i < kLines; ++i) {
        const std::string text = std::to_string(t) + ":" + std::to_string(i);
        writer.log(spdlog::details::log_msg("t", spdlog::level::info, text));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  writer.flush();

  const auto lines = collected->lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  std::map<int, int> next;
  for (const auto& line : lines) {
    const int thread = std::stoi(line.substr(0, line.find(':')));
    EXPECT_EQ(std::stoi(line.substr(line.find(':') + 1)), next[thread]++) << line;
  }
}

TEST(BackgroundWriter, WritesWhatIsStillQueuedWhenDestroyed) {
  auto collected = std::make_shared<CollectingSink>();
  {
    BackgroundWriterSink writer(collected);
    for (int i = 0; i < 100; ++i) writer.log(spdlog::details::log_msg("t", spdlog::level::info, "line"));
  }
  EXPECT_EQ(collected->lines().size(), 100u);
}

}  // namespace
}  // namespace vqx::log
