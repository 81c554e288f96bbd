#include "vqx_common/testing/config_test_home.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "config/app_name.h"
#include "config/home_dir.h"
#include "config/rendezvous.h"
#include "config/settings_map.h"
#include "vqx_common/testing/reset_hooks.h"

namespace vqx::config::testing {

// What the custom-client loader fills at start-up; a restarted process would fill it again the
// same way, so only the start and end of a case empty it.
void ConfigTestHome::clear_loader_state() {
  clear_settings_maps_for_tests();
  rendezvous_server_override().set("");
  brand_rendezvous_server().set("");
}

void ConfigTestHome::SetUp() {
  if (const char* home = std::getenv("HOME")) saved_home_ = home;
  std::string pattern = (std::filesystem::temp_directory_path() / "vqx-config-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  home_ = pattern;
  ::setenv("HOME", home_.c_str(), 1);
  set_home_dir_override(std::nullopt);
  set_app_name("Marovane");
  identity_ = std::make_shared<password_security::FakeMachineIdentity>("0f2c6a1d9e8b4c7fa3d5e6b1c2d3e4f5");
  password_security::set_machine_identity(identity_);
  id_source_ = std::make_shared<FakeIdSource>();
  set_id_source(id_source_);
  reset_process_state_for_tests();
  clear_loader_state();
}

void ConfigTestHome::TearDown() {
  reset_process_state_for_tests();
  clear_loader_state();
  password_security::set_machine_identity(std::make_shared<password_security::EtcMachineId>());
  set_id_source(nullptr);
  set_app_name("Marovane");
  if (saved_home_) {
    ::setenv("HOME", saved_home_->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

void ConfigTestHome::restart_process() { reset_process_state_for_tests(); }

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::vector<std::filesystem::path> kept_aside(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + ".rejected-";
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) kept.push_back(entry.path());
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

mode_t file_mode(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

namespace {
constexpr const char* kWriteMarker = "write-watch-marker = true\n";
}

WriteWatch::WriteWatch(std::filesystem::path path) : path_(std::move(path)) {
  if (!std::filesystem::exists(path_)) return;
  std::string content = read_file(path_);
  if (!content.starts_with(kWriteMarker)) write_file(path_, kWriteMarker + content);
}

bool WriteWatch::rewritten() const {
  return std::filesystem::exists(path_) && !read_file(path_).starts_with(kWriteMarker);
}

}  // namespace vqx::config::testing
