// How a journey's run is judged and reported: by how the tool ended and by the lines it printed,
// naming the step it failed at.

#include <gtest/gtest.h>

#include "journey_verdict.h"

namespace journey {
namespace {

const char* const kOutput =
    "step 1: --type 123\n"
    "field: 123\n"
    "[2026-12-27 22:58:51.617424 +00:00] INFO [remote_page.cpp:288] REMOTE PAGE dispose session\n"
    "step 2: --front main\n"
    "front: main painted\n"
    "step 3: save the shown windows\n"
    "step 4: quit\n";

Ending exited(int code) { return {.code = code}; }
Ending killedBy(int signal) { return {.signalled = true, .code = signal}; }

TEST(JourneyVerdictTest, TheRunEndsCleanlyAndShowsEveryExpectedLineInOrder) {
  struct Case {
    const char* what;
    Ending ending;
    std::vector<std::string> expected;
    std::string summary;
  };
  const std::vector<Case> cases{
      {"passed", exited(0), {"^field: 123$", "^front: main painted$", R"(^step \d+: quit$)"}, "passed"},
      {"a crash at the quit", killedBy(11), {R"(^step \d+: quit$)"}, "failed at step 4: quit: signal 11 (Segmentation fault)"},
      {"a step's own exit code", exited(3), {}, "failed at step 4: quit: exit code 3"},
      {"killed at the limit", Ending{.timedOut = true, .signalled = true, .code = 9}, {},
       "failed at step 4: quit: no end within the limit (killed)"},
      {"a line that never came", exited(0), {"^front: main painted$", "^terminal: journey-42$"},
       "failed at step 4: quit: no line like /^terminal: journey-42$/ after \"front: main painted\""},
      // Each line comes after the one before it.
      {"lines out of order", exited(0), {"^front: main painted$", "^field: 123$"},
       "failed at step 4: quit: no line like /^field: 123$/ after \"front: main painted\""},
  };
  // A window that went down out of order says so in the app's log, even when nothing crashed.
  const std::string outOfOrder = std::string(kOutput) +
      "[2026-12-28 00:20:02.1 +00:00] ERROR [ui/common/window_context/window_teardown.cpp:81] a widget was made inside "
      "QWidget \"qt_scrollarea_viewport\" while its window goes down\n";
  EXPECT_EQ(judge(outOfOrder, exited(0), {}).summary(),
            "failed at step 4: quit: a widget was made inside QWidget \"qt_scrollarea_viewport\" while its window goes down "
            "(step 4: quit)");
  // A text that only quotes those words is no such fault.
  EXPECT_EQ(judge(std::string(kOutput) + "text: while its window goes down\n", exited(0), {}).summary(), "passed");
  for (const Case& c : cases) {
    const Verdict verdict = judge(kOutput, c.ending, c.expected);
    EXPECT_EQ(verdict.summary(), c.summary) << c.what;
    EXPECT_EQ(verdict.lastStep, "step 4: quit") << c.what;
  }
}

TEST(JourneyVerdictTest, AReportNamesTheJourneyTheStepWhatEndedItAndWhatItSaw) {
  const std::string output =
      "step 1: --front main\n"
      "error: main window not painted (black 97%, as before it came forward 1%, as it draws itself 2%)\n";
  const Verdict verdict = judge(output, exited(1), {"^front: main painted$"});
  const std::string report = verdict.report("a_home_to_remote_and_back", output, "/b/journeys/a_home_to_remote_and_back");
  for (const char* part : {"journey a_home_to_remote_and_back failed at step 1: --front main\n", "  exit code 1\n",
                           "  no line like /^front: main painted$/\n",
                           "  it said: error: main window not painted (black 97%, as before it came forward 1%, as it draws itself 2%)\n",
                           "    | step 1: --front main\n", "/b/journeys/a_home_to_remote_and_back/output.txt"}) {
    EXPECT_NE(report.find(part), std::string::npos) << part << "\nin:\n" << report;
  }
  // Before its first step a run names none.
  EXPECT_EQ(judge("", killedBy(6), {}).report("c", "", "/f").rfind("journey c failed before its first step\n", 0), 0u);
}

}  // namespace
}  // namespace journey
