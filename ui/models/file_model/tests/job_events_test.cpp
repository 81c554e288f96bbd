// The readers of the file-job reports: numbers that their fields cannot hold make the report
// unreadable instead of undefined.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "models/file_model/job_events.h"

namespace marovane::ui {
namespace {

SessionEvent withText(const char* name, const char* key, const std::string& json) {
  return SessionEvent{{"name", name}, {key, json}};
}

TEST(JobEvents, FolderSizesOutsideTheirFieldsAreRefused) {
  struct Case {
    std::string info;
    std::optional<std::int64_t> total;  // none: refused
  };
  const Case cases[] = {
      {R"({"id":5,"num_entries":12,"total_size":123456.9})", 123456},
      {R"({"id":5,"num_entries":12,"total_size":-2.5})", -2},
      {R"({"id":5,"num_entries":12,"total_size":1e300})", std::nullopt},
      {R"({"id":5,"num_entries":12,"total_size":-1e300})", std::nullopt},
      {R"({"id":5,"num_entries":12,"total_size":9223372036854775808.0})", std::nullopt},
      {R"({"id":5,"num_entries":4294967296,"total_size":1.0})", std::nullopt},
      {R"({"id":18446744073709551615,"num_entries":1,"total_size":1.0})", std::nullopt},
      {R"({"id":5,"num_entries":12,"total_size":7})", std::nullopt},  // a total must be a real
  };
  for (const Case& c : cases) {
    const auto folder = FolderFiles::fromEvent(withText("update_folder_files", "info", c.info));
    ASSERT_EQ(folder.has_value(), c.total.has_value()) << c.info;
    if (!folder) continue;
    EXPECT_EQ(folder->id, 5) << c.info;
    EXPECT_EQ(folder->fileCount, 12) << c.info;
    EXPECT_EQ(folder->totalSize, *c.total) << c.info;
  }
}

TEST(JobEvents, LastJobNumbersOutsideAnIntAreRefusedOrLeftOut) {
  struct Case {
    std::string value;
    bool read;
    int fileNum;
    std::optional<int> id;
  };
  const Case cases[] = {
      {R"({"id":9,"file_num":3,"remote":"/a"})", true, 3, 9},
      {R"({"file_num":2.7})", true, 2, std::nullopt},
      {R"({"file_num":1e300})", false, 0, std::nullopt},
      {R"({"file_num":-3000000000})", false, 0, std::nullopt},
      {R"({"file_num":"2"})", false, 0, std::nullopt},
      {R"({"remote":7})", false, 0, std::nullopt},
      {R"({"id":4294967296,"file_num":1})", true, 1, std::nullopt},
      {R"({"id":1.5})", true, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto job = LastJob::fromEvent(withText("load_last_job", "value", c.value));
    ASSERT_EQ(job.has_value(), c.read) << c.value;
    if (!job) continue;
    EXPECT_EQ(job->fileNum, c.fileNum) << c.value;
    EXPECT_EQ(job->id, c.id) << c.value;
  }
}

}  // namespace
}  // namespace marovane::ui
