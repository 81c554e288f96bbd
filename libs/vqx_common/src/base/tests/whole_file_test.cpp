#include "base/whole_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

// What others may plant in a file's place is refused without reading it: nothing blocks on a
// FIFO, nothing reads a device for ever, and a huge file costs nothing.
TEST_F(WholeFileTest, BoundedReadTakesOnlyRegularFilesWithinTheLimit) {
  constexpr std::size_t kLimit = 4096;
  std::ofstream(root_ / "at-limit", std::ios::binary) << std::string(kLimit, 'a');
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "zero");
  fs::create_symlink(root_ / "at-limit", root_ / "link-to-file");
  std::ofstream(root_ / "huge");
  fs::resize_file(root_ / "huge", std::uintmax_t{200} << 20);  // sparse: no disk is used

  for (const char* name : {"at-limit", "link-to-file"}) {
    auto read = read_regular_file(root_ / name, kLimit);
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(read->size(), kLimit);
  }
  const struct {
    const char* name;
    WholeFileError::Stage stage;
    std::error_code code;
  } refusals[] = {
      {"fifo", WholeFileError::Stage::Read, RefusedFile::NotRegular},
      {"zero", WholeFileError::Stage::Read, RefusedFile::NotRegular},
      {"huge", WholeFileError::Stage::Read, RefusedFile::TooLarge},
      {"missing", WholeFileError::Stage::Open, {ENOENT, std::generic_category()}},
      {".", WholeFileError::Stage::Read, {EISDIR, std::generic_category()}},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    auto read = read_regular_file(root_ / refusal.name, kLimit);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().stage, refusal.stage);
    EXPECT_EQ(read.error().code, refusal.code);
    EXPECT_EQ(is_refused_file(read.error().code), refusal.code.category() != std::generic_category());
  }
  auto over = read_regular_file(root_ / "at-limit", kLimit - 1);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().code, std::error_code(RefusedFile::TooLarge));
}

}  // namespace
}  // namespace vqx
