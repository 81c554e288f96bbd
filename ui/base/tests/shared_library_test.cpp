// A library opened on first use: what it resolves works, and a missing library or symbol gives
// the reason instead of a null call.

#include <gtest/gtest.h>

#include <cstring>

#include "base/shared_library.h"

namespace marovane::ui {
namespace {

using Length = std::size_t (*)(const char*);

TEST(SharedLibraryTest, ResolvesFromAnOpenLibraryAndNamesTheFirstMissingSymbol) {
  SharedLibrary library("libc.so.6");
  EXPECT_TRUE(library.error().isEmpty());
  Length length = nullptr;
  ASSERT_TRUE(library.resolve("strlen", length));
  EXPECT_EQ(length("four"), 4U);

  Length missing = &std::strlen;
  EXPECT_FALSE(library.resolve("marovane_no_such_function", missing));
  EXPECT_EQ(missing, nullptr);
  EXPECT_TRUE(library.error().contains(QStringLiteral("marovane_no_such_function"))) << library.error().toStdString();
  // A later symbol still resolves; the first failure stays the reason.
  EXPECT_TRUE(library.resolve("strlen", length));
  EXPECT_TRUE(library.error().contains(QStringLiteral("marovane_no_such_function")));
}

TEST(SharedLibraryTest, AMissingLibraryResolvesNothingAndSaysWhy) {
  SharedLibrary library("libmarovane-not-installed.so.7");
  EXPECT_TRUE(library.error().contains(QStringLiteral("libmarovane-not-installed.so.7"))) << library.error().toStdString();
  Length length = &std::strlen;
  EXPECT_FALSE(library.resolve("strlen", length));
  EXPECT_EQ(length, nullptr);
}

}  // namespace
}  // namespace marovane::ui
