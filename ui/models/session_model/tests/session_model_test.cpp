#include <gtest/gtest.h>

TEST(SessionModel, Placeholder) {}
