#include "log/rotating_file_sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

namespace vqx::log {
namespace {

namespace fs = std::filesystem;
using Clock = RotatingFileSink::Clock;

Clock::time_point local(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&t));
}

class RotatingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("rotating_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::shared_ptr<RotatingFileSink> open(std::uint64_t max_bytes, std::size_t kept, Clock::time_point now) {
    std::error_code error;
    auto sink = RotatingFileSink::open({dir_, "service", max_bytes, kept}, now, error);
    EXPECT_FALSE(error) << error.message();
    return sink;
  }
  static void write(RotatingFileSink& sink, Clock::time_point at, const std::string& text) {
    sink.log(spdlog::details::log_msg(at, {}, "t", spdlog::level::info, text));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path() != dir_ / "service.lock") found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  std::string read(const std::string& name) const {
    std::ifstream file(dir_ / name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  static std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  fs::path dir_;
};

TEST_F(RotatingFile, StartsAFreshFileOnceTheCurrentOneHasGrownPastTheLimit) {
  const auto t0 = local(2025, 1, 31, 10, 0, 0);
  auto sink = open(150, 90, t0);
  write(*sink, t0, "one");                       // each line is about 60 bytes
  write(*sink, t0, "two");
  write(*sink, t0, "three");                     // still at or below 150 before this line
  write(*sink, t0 + std::chrono::seconds(5), "four");
  EXPECT_EQ(names(), (std::vector<std::string>{"service_r2025-01-31_10-00-05.log", "service_rCURRENT.log"}));
  EXPECT_EQ(count(read("service_r2025-01-31_10-00-05.log"), "\n"), 3u);
  EXPECT_NE(read("service_rCURRENT.log").find("] INFO [<unnamed>:0] four\n"), std::string::npos);
}

TEST_F(RotatingFile, StartsAFreshFileWithTheFirstLineOfANewLocalDay) {
  const auto evening = local(2025, 1, 31, 23, 59, 59);
  auto sink = open(kMaxLogFileBytes, 90, evening);
  write(*sink, evening, "late");
  write(*sink, local(2025, 1, 31, 23, 59, 59) + std::chrono::milliseconds(900), "still today");
  write(*sink, local(2025, 2, 1, 0, 0, 1), "tomorrow");
  EXPECT_EQ(names(), (std::vector<std::string>{"service_r2025-02-01_00-00-01.log", "service_rCURRENT.log"}));
  EXPECT_EQ(count(read("service_r2025-02-01_00-00-01.log"), "\n"), 2u);
  EXPECT_EQ(count(read("service_rCURRENT.log"), "\n"), 1u);
}

TEST_F(RotatingFile, KeepsOnlyTheNewestRotatedFilesAndNamesClashesApart) {
  fs::create_directories(dir_);
  // Names of the shape kept apart from their look-alikes: a clash number too large to read, a
  // stamp cut short, a letter in a stamp, no ".log", an empty clash.
  const std::vector<std::string> strangers = {"service_r2024-11-01_00-00-00_99999999999999999999999.log",
                                              "service_r2024-11-01_00-00.log", "service_r2024-11-0x_00-00-00.log",
                                              "service_r2024-11-01_00-00-00", "service_r2024-11-01_00-00-00_.log"};
  for (const std::string& old : strangers) std::ofstream(dir_ / old) << "not ours\n";
  for (const char* old : {"service_r2024-12-01_00-00-00.log", "service_r2024-12-02_00-00-00.log",
                          "service_r2024-12-02_00-00-00_1.log", "other_r2020-01-01_00-00-00.log", "notes.txt"}) {
    std::ofstream(dir_ / old) << "old\n";
  }
  const auto t0 = local(2025, 1, 31, 10, 0, 0);
  auto sink = open(10, 3, t0);
  for (int i = 0; i < 4; ++i) write(*sink, t0, "line " + std::to_string(i));  // three rotations in one second
  std::vector<std::string> kept = {"notes.txt", "other_r2020-01-01_00-00-00.log",
                                    "service_r2025-01-31_10-00-00.log", "service_r2025-01-31_10-00-00_1.log",
                                    "service_r2025-01-31_10-00-00_2.log", "service_rCURRENT.log"};
  kept.insert(kept.end(), strangers.begin(), strangers.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names(), kept);
  EXPECT_NE(read("service_r2025-01-31_10-00-00.log").find("line 0"), std::string::npos);
  EXPECT_NE(read("service_r2025-01-31_10-00-00_2.log").find("line 2"), std::string::npos);
}

TEST_F(RotatingFile, KeepsTheCurrentFileOfAnEarlierRunAsARotatedFile) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "service_rCURRENT.log") << "earlier run\n";
  const auto t0 = local(2025, 1, 31, 10, 0, 0);
  auto sink = open(kMaxLogFileBytes, 90, t0);
  write(*sink, t0, "this run");
  EXPECT_EQ(read("service_r2025-01-31_10-00-00.log"), "earlier run\n");
  EXPECT_EQ(count(read("service_rCURRENT.log"), "\n"), 1u);
}

// A second start of the same program, while the first still runs, must not rename the file the
// first one writes into; the first one goes on rotating its own files.
TEST_F(RotatingFile, OnlyTheOwnerOfTheLogRenamesItsFiles) {
  fs::create_directories(dir_);
  const auto t0 = local(2025, 1, 31, 10, 0, 0);
  auto owner = open(150, 90, t0);
  write(*owner, t0, "first 1");
  auto second = open(10, 0, t0);  // limits that would rotate and prune at every line
  ASSERT_TRUE(owner->owns_log());
  EXPECT_FALSE(second->owns_log());
  write(*second, t0, "second 1");
  write(*second, local(2025, 2, 1, 0, 0, 0), "second 2");
  write(*owner, t0, "first 2");
  EXPECT_EQ(names(), (std::vector<std::string>{"service_rCURRENT.log"}));
  const std::string shared = read("service_rCURRENT.log");
  for (const char* line : {"first 1", "second 1", "second 2", "first 2"}) {
    EXPECT_NE(shared.find(line), std::string::npos) << line;
  }

  // The owner rotates; the other sink's next line follows it into the fresh current file.
  write(*owner, t0 + std::chrono::seconds(1), "first 3");
  write(*owner, t0 + std::chrono::seconds(2), "first 4");
  EXPECT_EQ(names(), (std::vector<std::string>{"service_r2025-01-31_10-00-02.log", "service_rCURRENT.log"}));
  write(*second, t0 + std::chrono::seconds(3), "second 3");
  const std::string current = read("service_rCURRENT.log");
  EXPECT_NE(current.find("first 4"), std::string::npos);
  EXPECT_NE(current.find("second 3"), std::string::npos);
  EXPECT_EQ(read("service_r2025-01-31_10-00-02.log").find("second 3"), std::string::npos);

  // Ownership ends with the owner's sink; the next start takes it.
  second.reset();
  owner.reset();
  EXPECT_TRUE(open(150, 90, t0)->owns_log());
}

TEST_F(RotatingFile, FailsToOpenWhereNoFolderCanBeMade) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "file") << "x";
  std::error_code error;
  EXPECT_EQ(RotatingFileSink::open({dir_ / "file" / "logs", "service"}, Clock::now(), error), nullptr);
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace vqx::log
