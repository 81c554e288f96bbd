#include "base/whole_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace vqx {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "vqx-whole-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

// Every byte comes back, past the size of one read and with zero bytes inside; a missing file
// fails to open, and a folder opens but cannot be read.
TEST_F(WholeFileTest, GivesEveryByteOrSaysWhetherOpeningOrReadingFailed) {
  std::string bytes(20000, 'x');
  bytes[5] = '\0';
  bytes.back() = 'y';
  std::ofstream(root_ / "file", std::ios::binary) << bytes;
  std::ofstream(root_ / "empty");

  auto whole = read_whole_file(root_ / "file");
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, bytes);
  auto empty = read_whole_file(root_ / "empty");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  const struct {
    const char* what;
    fs::path path;
    WholeFileError::Stage stage;
    int code;
  } failures[] = {
      {"a missing file", root_ / "missing", WholeFileError::Stage::Open, ENOENT},
      {"a folder", root_, WholeFileError::Stage::Read, EISDIR},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    auto read = read_whole_file(failure.path);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().stage, failure.stage);
    EXPECT_EQ(read.error().code.value(), failure.code);
  }
}

}  // namespace
}  // namespace vqx
