#include "log/log.h"

#include <gtest/gtest.h>

TEST(ModuleLogger, OneLoggerPerTarget) {
  auto first = vqx::log::get("vqx_common::test");
  auto again = vqx::log::get("vqx_common::test");
  auto other = vqx::log::get("vqx_common::other");
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(first->name(), "vqx_common::test");
}
