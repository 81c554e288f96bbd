#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "password_security/fake_machine_identity.h"

namespace vqx::config::testing {

// Each case runs as a fresh process would: HOME points at a new temporary folder, the
// process-wide records and caches are forgotten, and the machine identifier is a fake one.
class ConfigTestHome : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::filesystem::path& home() const { return home_; }
  // A new process on the same machine: records and caches are loaded again.
  void restart_process();

  std::shared_ptr<password_security::FakeMachineIdentity> identity_;

 private:
  std::filesystem::path home_;
  std::optional<std::string> saved_home_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);
// The permission bits of the file.
mode_t file_mode(const std::filesystem::path& path);

}  // namespace vqx::config::testing
