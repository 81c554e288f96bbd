// The file service's view of each side: a Windows peer's drive, listings, and removals that never
// follow a link.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "sessions/peer_files.h"

namespace marovane::standin {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

class PeerFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/peer-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }
  void write(const fs::path& rel, const std::string& bytes = "x") {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << bytes;
  }
  fs::path root;
};

TEST_F(PeerFilesTest, AWindowsPeerShowsItsHomeAsDriveCAndNeverLeavesIt) {
  const PeerPaths peer = PeerPaths::peer(root, true);
  EXPECT_EQ(peer.toDisk("C:\\a\\b"), root / "a" / "b");
  EXPECT_EQ(peer.toDisk("c:/a"), root / "a");
  EXPECT_EQ(peer.toDisk("C:\\..\\..\\etc"), root);
  EXPECT_FALSE(peer.toDisk("D:\\a"));
  EXPECT_EQ(peer.fromDisk(root / "a" / "b"), "C:\\a\\b");
  EXPECT_EQ(peer.fromDisk(root), "C:\\");
  const auto drives = std::get<Json>(readDirectory(peer, "/", false));
  EXPECT_EQ(drives["entries"].size(), 1u);
  EXPECT_EQ(drives["entries"][0]["entry_type"], 3);
  EXPECT_EQ(drives["entries"][0]["name"], "C:");
}

TEST_F(PeerFilesTest, ListingsHideDotNamesUnlessAskedAndFailWithTheSystemsText) {
  write("shown.txt", "abc");
  write(".hidden");
  fs::create_directory(root / "dir");
  const PeerPaths side = PeerPaths::local(root);
  const auto plain = std::get<Json>(readDirectory(side, root.string(), false));
  ASSERT_EQ(plain["entries"].size(), 2u);
  EXPECT_EQ(plain["entries"][0]["name"], "dir");
  EXPECT_EQ(plain["entries"][0]["entry_type"], 0);
  EXPECT_EQ(plain["entries"][1]["size"], 3);
  EXPECT_EQ(std::get<Json>(readDirectory(side, root.string(), true))["entries"].size(), 3u);
  EXPECT_EQ(std::get<FileError>(readDirectory(side, (root / "missing").string(), false)).text,
            "No such file or directory");
}

TEST_F(PeerFilesTest, RemovalsListLinksAsFilesAndNeverFollowThem) {
  char outside[] = "/tmp/peer-files-outside-XXXXXX";
  ASSERT_NE(::mkdtemp(outside), nullptr);
  std::ofstream(fs::path(outside) / "precious") << "keep";
  write("doomed/a/file");
  fs::create_symlink(outside, root / "doomed" / "link");
  const PeerPaths side = PeerPaths::peer(root, false);
  const auto listing = std::get<Json>(readFilesToRemove(side, 7, (root / "doomed").string(), true));
  EXPECT_EQ(listing["id"], 7);
  ASSERT_EQ(listing["entries"].size(), 2u);
  EXPECT_EQ(listing["entries"][0]["name"], "a/file");
  EXPECT_EQ(listing["entries"][1]["name"], "link");
  EXPECT_EQ(listing["entries"][1]["entry_type"], 5);
  EXPECT_EQ(removeFile(side, (root / "doomed").string())->text, "Is a directory");
  EXPECT_TRUE(removeEmptyDirs(side, (root / "doomed").string()).has_value());  // still holds files
  EXPECT_FALSE(removeFile(side, (root / "doomed/link").string()));
  EXPECT_FALSE(removeFile(side, (root / "doomed/a/file").string()));
  EXPECT_FALSE(removeEmptyDirs(side, (root / "doomed").string()));
  EXPECT_FALSE(fs::exists(root / "doomed"));
  EXPECT_TRUE(fs::exists(fs::path(outside) / "precious"));
  fs::remove_all(outside);
}

TEST_F(PeerFilesTest, CreatingAndRenamingReportTheSystemsRefusals) {
  write("a");
  write("b");
  const PeerPaths side = PeerPaths::local(root);
  EXPECT_EQ(renameEntry(side, (root / "a").string(), "b")->text, "File exists");
  EXPECT_EQ(renameEntry(side, (root / "a").string(), "x/y")->text, "Invalid argument");
  EXPECT_FALSE(renameEntry(side, (root / "a").string(), "c"));
  EXPECT_TRUE(fs::exists(root / "c"));
  EXPECT_FALSE(createDir(side, (root / "new/deeper").string()));
  EXPECT_EQ(createDir(side, (root / "c/sub").string())->text, "Not a directory");
  const auto empty = std::get<Json>(readEmptyDirs(side, root.string(), false));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0]["path"], (root / "new/deeper").string());
}

}  // namespace
}  // namespace marovane::standin
