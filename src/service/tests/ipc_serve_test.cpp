#include <boost/asio/io_context.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ipc/channel/client_connect.h"
#include "ipc/data_codec.h"
#include "service/tests/ipc_serve_fixture.h"
#include "vqx_common/testing/child_process.h"

namespace marovane::service {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

TEST_F(IpcServeTest, ServesTheUsersMainChannelUntilClose) {
  auto server = start();
  EXPECT_EQ(socket_, (root_ / ("tmp/Marovane-" + std::to_string(::geteuid())) / "ipc").string());

  const std::string id = send(R"({"t":"Config","c":["id",null]})");
  EXPECT_THAT(id, MatchesRegex(R"(\{"t":"Config","c":\["id","[0-9]+"\]\})"));
  EXPECT_EQ(first_reply({R"({"t":"Config","c":["id",""]})", R"({"t":"Config","c":["id",null]})"}), id);
  EXPECT_THAT(log(), HasSubstr("Ignoring empty id write over IPC"));

  EXPECT_EQ(send(R"({"t":"HasNoActiveConns","c":null})"), R"({"t":"HasNoActiveConns","c":true})");
  EXPECT_EQ(first_reply({R"({"t":"ControllingSessionCount","c":2})", R"({"t":"HasNoActiveConns","c":null})"}),
            R"({"t":"HasNoActiveConns","c":false})");
  EXPECT_EQ(first_reply({R"({"t":"ControllingSessionCount","c":0})", R"({"t":"HasNoActiveConns","c":null})"}),
            R"({"t":"HasNoActiveConns","c":true})");

  EXPECT_THAT(send(R"({"t":"SwitchSidesRequest","c":"123456789"})"),
              MatchesRegex(R"(\{"t":"SwitchSidesRequest","c":"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"\})"));
  const std::string home = (root_ / "var/root").string();
  EXPECT_THAT(send(R"({"t":"SystemInfo","c":null})"),
              MatchesRegex(R"(\{"t":"SystemInfo","c":"log_path: )" + home +
                           R"(/Library/Logs/Marovane, config: )" + home +
                           R"(/Library/Preferences/com\.tolbryn\.Marovane/Marovane\.toml, username: [^"]+"\})"));
  EXPECT_EQ(send(R"({"t":"OnlineStatus","c":null})"), R"({"t":"OnlineStatus","c":[0,false]})");

  // The connection ends with the process, which gave no reply.
  EXPECT_EQ(send(R"({"t":"Close"})"), "exit 1");
  EXPECT_EQ(server->wait_for_exit(), 255);
  EXPECT_FALSE(std::filesystem::exists(socket_));
  EXPECT_THAT(log(), HasSubstr("Receive close message"));
}

// As the user's server, "Close" also ends privacy mode, which the options cannot move to an
// implementation other than the one there is.
TEST_F(IpcServeTest, TheServersCloseReleasesHeldKeysAndEndsPrivacyMode) {
  auto server = start({"--server"});
  for (const char* key : {"privacy_mode_impl_macos", "nope"}) {
    EXPECT_EQ(send(std::string(R"({"t":"Options","c":{"privacy-mode-impl-key":")") + key + R"("}})"),
              R"({"t":"Options","c":null})");
  }
  EXPECT_EQ(send(R"({"t":"Close"})"), "exit 1");
  EXPECT_EQ(server->wait_for_exit(), 255);
  const std::string text = log();
  const auto received = text.find("Receive close message");
  const auto released = text.find("fix_key_down_timeout_at_exit");
  ASSERT_NE(received, std::string::npos);
  ASSERT_NE(released, std::string::npos);
  EXPECT_LT(received, released);
  EXPECT_THAT(text, Not(HasSubstr("is not available in this build")));
  // The user's server keeps its socket for the next start.
  EXPECT_TRUE(std::filesystem::exists(socket_));
}

// The field of the Config2 file that holds the sealed grants, or "" when it has none.
std::string grants_line(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("trusted_devices_v2")) return line;
  }
  return "";
}

TEST_F(IpcServeTest, ManagesTrustedDevicesAndRevokesThemOnATwoFactorChange) {
  const auto preferences = root_ / "var/root/Library/Preferences/com.tolbryn.Marovane";
  const auto config2 = preferences / "Marovane2.toml";
  auto server = start();

  EXPECT_EQ(send(R"({"t":"TrustedDeviceManagement","c":"List"})"),
            R"({"t":"TrustedDeviceResponse","c":{"Ok":{"Devices":"{\"devices\":[]}"}}})");
  EXPECT_EQ(send(R"({"t":"TrustedDeviceManagement","c":{"Renew":[]}})"),
            R"({"t":"TrustedDeviceResponse","c":{"Err":"Select at least one trusted device"}})");
  EXPECT_EQ(send(R"({"t":"TrustedDeviceManagement","c":"Clear"})"), R"({"t":"TrustedDeviceResponse","c":{"Ok":"Done"}})");
  EXPECT_EQ(grants_line(config2), "");

  // Grants that cannot be opened are revoked on the way to the list.
  std::filesystem::create_directories(preferences);
  std::ofstream(config2) << "trusted_devices_v2 = \"00\"\n";
  EXPECT_EQ(send(R"({"t":"TrustedDeviceManagement","c":"List"})"),
            R"({"t":"TrustedDeviceResponse","c":{"Ok":{"Devices":"{\"devices\":[]}"}}})");
  EXPECT_THAT(log(), HasSubstr("Revoking unreadable trusted-device grants"));
  const std::string bound = grants_line(config2);
  EXPECT_THAT(bound, StartsWith("trusted_devices_v2 = '00"));
  EXPECT_NE(bound, "trusted_devices_v2 = '00'");

  EXPECT_EQ(send(R"({"t":"Options","c":{"2fa":"otp"}})"), R"({"t":"Options","c":null})");
  EXPECT_EQ(send(R"({"t":"Options","c":null})"), R"({"t":"Options","c":{"2fa":"otp"}})");
  const std::string rebound = grants_line(config2);
  EXPECT_THAT(rebound, StartsWith("trusted_devices_v2 = '00"));
  EXPECT_NE(rebound, bound);
}

TEST_F(IpcServeTest, ASaltRefusedForTheHashedPasswordIsAnsweredAndRevokesNothing) {
  const auto preferences = root_ / "var/root/Library/Preferences/com.tolbryn.Marovane";
  const auto config2 = preferences / "Marovane2.toml";
  std::filesystem::create_directories(preferences);
  std::ofstream(config2) << "trusted_devices_v2 = \"00\"\n";
  auto server = start();
  // Binds a grant set to the settings in force.
  send(R"({"t":"TrustedDeviceManagement","c":"List"})");
  EXPECT_EQ(send(R"({"t":"Config","c":["permanent-password","abc"]})"),
            R"({"t":"Config","c":["permanent-password","Y"]})");
  const std::string grants = grants_line(config2);
  ASSERT_THAT(grants, StartsWith("trusted_devices_v2 = '00"));
  const std::string salt = send(R"({"t":"Config","c":["salt",null]})");

  EXPECT_EQ(send(R"({"t":"Config","c":["salt","newsalt"]})"),
            R"({"t":"SecurityConfigError","c":"Refusing to set salt because permanent password is hashed"})");
  EXPECT_EQ(send(R"({"t":"Config","c":["salt",null]})"), salt);
  EXPECT_EQ(grants_line(config2), grants);
  EXPECT_THAT(log(), Not(HasSubstr("salt updated")));
}

// A password whose store failed is not in force: it is answered as not set, and the log says why.
TEST_F(IpcServeTest, APasswordThatCannotBeStoredIsAnsweredAsNotSet) {
  // A folder in the Config file's place: no store can replace it.
  std::filesystem::create_directories(root_ / "var/root/Library/Preferences/com.tolbryn.Marovane/Marovane.toml");
  auto server = start();
  EXPECT_EQ(send(R"({"t":"Config","c":["permanent-password","abc"]})"),
            R"({"t":"Config","c":["permanent-password","N"]})");
  EXPECT_EQ(send(R"({"t":"Config","c":["permanent-password-set",null]})"),
            R"({"t":"Config","c":["permanent-password-set","N"]})");
  EXPECT_THAT(log(), HasSubstr("Failed to store  config: Failed to write configuration file"));
  EXPECT_THAT(log(), HasSubstr("The permanent password stays unchanged: its store failed"));
  EXPECT_THAT(log(), Not(HasSubstr("permanent-password updated")));
}

TEST_F(IpcServeTest, ServesOtherPostfixesButNotTheDaemonsOwn) {
  {
    auto server = start({"--postfix", "_cm"});
    EXPECT_THAT(socket_, ::testing::EndsWith("/ipc_cm"));
    EXPECT_EQ(send(R"({"t":"NatType","c":null})"), R"({"t":"NatType","c":0})");
  }
  for (const char* postfix : {"_service", "_uinput_1"}) {
    const auto run = vqx::testing::run_tool({MAROVANE_IPC_SERVE_BINARY, "--postfix", postfix},
                                            {{"MAROVANE_ROOT", root_.string()}});
    EXPECT_EQ(run.exit_code, 2) << postfix;
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "tmp/Marovane-service"));
}

}  // namespace
}  // namespace marovane::service
