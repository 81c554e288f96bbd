// The copy of the program's files into an installation folder: every file byte for byte with its
// mode, links as links, nothing of the folder's own removed, no temporary file left, and never a
// copy into itself or through a link.

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "installer/program_files.h"

namespace marovane::standin {
namespace {

namespace fs = std::filesystem;

std::string sha256Of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

// Every entry below a folder: its relative path and what it is (a file's digest, a link's target,
// "folder").
std::map<std::string, std::string> inventory(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
    const std::string relative = it->path().lexically_relative(folder).string();
    if (it->is_symlink()) {
      entries[relative] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      entries[relative] = "folder";
    } else {
      entries[relative] = sha256Of(it->path());
    }
  }
  return entries;
}

class ProgramFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    char pattern[] = "/tmp/program-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    source = root / "Marovane";
    target = root / "Applications" / "Marovane.app";
    write(source / "Marovane", std::string(3 << 20, 'm'), static_cast<fs::perms>(0755));
    write(source / "Resources" / "custom.txt", "brand");
    fs::create_directories(source / "Frameworks" / "Empty");
    fs::create_symlink("Resources/custom.txt", source / "current");
  }
  void TearDown() override { fs::remove_all(root); }
  static void write(const fs::path& file, const std::string& bytes, fs::perms mode = static_cast<fs::perms>(0644)) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    fs::permissions(file, mode);
  }
  fs::path root;
  fs::path source;
  fs::path target;
};

TEST_F(ProgramFilesTest, EveryFileArrivesWholeWithItsModeAndTheFoldersOwnFilesStay) {
  write(target / ".hidden", "mine");
  write(target / "Resources" / "custom.txt", "an older brand");
  EXPECT_EQ(copyProgramFiles(source, target), 3u);

  std::map<std::string, std::string> expected = inventory(source);
  expected[".hidden"] = sha256Of(target / ".hidden");
  EXPECT_EQ(inventory(target), expected);
  EXPECT_EQ(fs::status(target / "Marovane").permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  EXPECT_EQ(fs::status(target / "Resources" / "custom.txt").permissions() & fs::perms::all, static_cast<fs::perms>(0644));

  // Installing again over the installation changes nothing and leaves no temporary file.
  EXPECT_EQ(copyProgramFiles(source, target), 3u);
  EXPECT_EQ(inventory(target), expected);
}

TEST_F(ProgramFilesTest, AFolderThatOverlapsTheProgramOrALinkInTheWayIsRefused) {
  struct Case {
    const char* what;
    fs::path into;
  };
  const Case overlapping[] = {
      {"the program's own folder", source},
      {"a folder inside it", source / "Frameworks" / "Copy"},
      {"a folder around it", root},
  };
  for (const Case& c : overlapping) {
    SCOPED_TRACE(c.what);
    const auto before = inventory(root);
    EXPECT_THROW(copyProgramFiles(source, c.into), std::runtime_error);
    EXPECT_EQ(inventory(root), before);
  }

  // A folder of the installation that is a link elsewhere is not written through.
  const fs::path elsewhere = root / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(target);
  fs::create_directory_symlink(elsewhere, target / "Resources");
  EXPECT_THROW(copyProgramFiles(source, target), std::runtime_error);
  EXPECT_TRUE(fs::is_empty(elsewhere));

  EXPECT_THROW(copyProgramFiles(root / "missing", root / "Other.app"), std::runtime_error);
}

}  // namespace
}  // namespace marovane::standin
