// Recording a session: starting refreshes the video first, stopping does not, and the state
// changes only with the core's report.

#include <gtest/gtest.h>

#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class RecordingModelTest : public SessionTest {};

TEST_F(RecordingModelTest, StartingRefreshesTheVideoFirstAndStoppingDoesNot) {
  startSession();
  RecordingModel& model = ffi->recordingModel();
  auto ops = [] {
    std::vector<std::string> seen;
    for (const std::string& op : journalOps()) {
      if (op == "session_refresh" || op == "session_record_screen") seen.push_back(op);
    }
    return seen;
  };
  auto started = settle(model.toggle());
  ASSERT_TRUE(pumpUntil([&] { return started->done; }));
  EXPECT_EQ(ops(), (std::vector<std::string>{"session_refresh", "session_record_screen"}));
  EXPECT_EQ(callsOf("session_record_screen")[0]["start"], true);
  // The core reports it records.
  ASSERT_TRUE(pumpUntil([&] { return model.recording(); }));

  int told = 0;
  QObject::connect(&model, &RecordingModel::changed, [&] { ++told; });
  post({{"name", "record_status"}, {"start", "true"}});
  EXPECT_TRUE(model.recording());
  EXPECT_EQ(told, 1);  // told also when nothing changed
  auto stopped = settle(model.toggle());
  ASSERT_TRUE(pumpUntil([&] { return stopped->done; }));
  EXPECT_EQ(ops().size(), 3u);
  EXPECT_EQ(callsOf("session_record_screen")[1]["start"], false);
  ASSERT_TRUE(pumpUntil([&] { return !model.recording(); }));
}

}  // namespace
}  // namespace marovane::ui::testing
