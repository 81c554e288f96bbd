// Test controls name operations by text: a name the operations table lacks must stop the test
// loudly instead of scripting an answer or failure that no call ever takes.

#include <cstddef>

#include <gtest/gtest.h>

#include "generated_bridge/marovane_operation_ids.h"
#include "libmarovane_test_controls.h"
#include "shell_test_controls.h"

namespace marovane::standin {
namespace {

using bridge::OperationId;

TEST(OperationNames, EveryIdIsFoundByItsNameAndNoOtherNameIsFound) {
  for (std::size_t i = 0; i < bridge::kOperationCount; ++i) {
    const auto id = static_cast<OperationId>(i);
    EXPECT_EQ(bridge::operationNamed(bridge::operationName(id)), id) << bridge::operationName(id);
  }
  EXPECT_EQ(bridge::operationName(OperationId::main_get_local_option), "main_get_local_option");
  for (const char* name : {"", "main_get_locl_option", "wire_main_get_option", "Main_get_option"}) {
    EXPECT_EQ(bridge::operationNamed(name), std::nullopt) << name;
  }
}

TEST(TestControlsDeathTest, AMisspeltOperationNameStopsTheTestNamingTheControlAndTheName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(mvtest_fail_next("main_get_locl_option", "E", "failed"),
               "mvtest_fail_next: no operation is named 'main_get_locl_option'");
  EXPECT_DEATH(mvtest_queue_answer("main_get_optoin", "\"x\""),
               "mvtest_queue_answer: no operation is named 'main_get_optoin'");
  EXPECT_DEATH(mvtest_fail_next(nullptr, "E", "failed"), "mvtest_fail_next: no operation is named '\\(null\\)'");
}

}  // namespace
}  // namespace marovane::standin
