#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vqx_common/testing/fake_id_source.h"
#include "vqx_common/testing/fake_machine_identity.h"

namespace vqx::config::testing {

// Each case runs as a fresh process would: HOME points at a new temporary folder, the
// process-wide records, caches and settings maps are forgotten, and the machine identifier,
// interfaces and host name are fakes.
class ConfigTestHome : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::filesystem::path& home() const { return home_; }
  // A new process on the same machine: records and caches are loaded again; the settings maps
  // keep what the test put in them, as the loader would fill them again.
  void restart_process();

  std::shared_ptr<password_security::FakeMachineIdentity> identity_;
  std::shared_ptr<FakeIdSource> id_source_;

 private:
  static void clear_loader_state();

  std::filesystem::path home_;
  std::optional<std::string> saved_home_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);
// The permission bits of the file.
mode_t file_mode(const std::filesystem::path& path);
// What a store kept aside of the file at `path` before it replaced it: the entries beside it
// named after it with ".rejected-" and a number, in name order.
std::vector<std::filesystem::path> kept_aside(const std::filesystem::path& path);

// Tells whether a configuration file was written after the watch began: a key that no record
// knows is put at the top of an existing file, and every store drops it.
class WriteWatch {
 public:
  explicit WriteWatch(std::filesystem::path path);
  bool rewritten() const;

 private:
  std::filesystem::path path_;
};

}  // namespace vqx::config::testing
