// The switch-grant registration against a scripted account server: what it sends, how it
// reads the answers, and when it sends nothing at all.
#include "vqxs_http/sync/switch_grant.h"

#include <sodium.h>

#include <array>

#include <boost/asio/io_context.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "common/account_server/api_request.h"
#include "common/account_server/shared_options.h"
#include "config/config.h"
#include "config/key_pair.h"
#include "config/settings_map.h"
#include "orlena_brand/brand_profile.h"
#include "vqx_common/testing/log_capture.h"
#include "vqx_common/testing/run_to_completion.h"
#include "vqxs_http/http_client/testing/scripted_http_server.h"

namespace marovane::vqxs_http {
namespace {

using testing::RecordedRequest;
using testing::ScriptedHttpServer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr const char* kUuid = "6f1c2d3e-4b5a-4c6d-8e7f-001122334455";

class SwitchGrantTest : public testing::TlsTestHome {
 protected:
  void SetUp() override {
    TlsTestHome::SetUp();
    common::reset_shared_options_for_tests();
    common::reset_account_request_throttles_for_tests();
    // A fallback to the rendezvous server meets a closed loopback port, never the network.
    vqx::config::Config::set_option("custom-rendezvous-server", "127.0.0.1:1");
  }
  void TearDown() override {
    common::reset_shared_options_for_tests();
    TlsTestHome::TearDown();
  }

  void use_account_server(const ScriptedHttpServer& server) {
    vqx::config::Config::set_option("api-server", server.url(""));
  }

  void register_grant() {
    boost::asio::io_context io;
    vqx::tcp::testing::run_to_completion(io, register_switch_grant(kUuid));
  }

  std::vector<std::string> lines() const { return log_.texts(); }

  vqx::config::testing::LogCapture log_{{"libmarovane::vqxs_http::sync"}};
};

// Answers the requests in turn with these bodies (status 200), the last one again after that.
ScriptedHttpServer::Answer answering(std::vector<std::string> bodies) {
  auto next = std::make_shared<std::size_t>(0);
  return [bodies = std::move(bodies), next](const RecordedRequest&) {
    const std::string& body = bodies[std::min(*next, bodies.size() - 1)];
    ++*next;
    return std::optional(ScriptedHttpServer::response(200, body));
  };
}

// Whether `signature` (Base64) signs the registration's message with the device key.
bool signature_valid(const nlohmann::json& body) {
  const auto& profile = brand::build_brand_profile();
  std::string message = profile.switch_grant_signing_label;
  for (const char* key : {"id", "switch_code_verifier", "timestamp"}) {
    message.push_back('\0');
    message += body.at(key).get<std::string>();
  }
  const auto signature = vqx::decode_base64(body.at("signature").get<std::string>());
  const auto pair = vqx::config::get_key_pair();
  return signature && signature->size() == crypto_sign_BYTES &&
         crypto_sign_verify_detached(signature->data(), reinterpret_cast<const std::uint8_t*>(message.data()),
                                     message.size(), pair.public_key.data()) == 0;
}

TEST_F(SwitchGrantTest, SendsTheSignedVerifierAndRetriesOnceWithTheServersTime) {
  const std::string reject = R"({"accepted":false,"server_time":1700000000})";
  ScriptedHttpServer server(answering({reject}), {.tls = false});
  use_account_server(server);
  const auto before = std::chrono::system_clock::now();
  register_grant();

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  std::vector<nlohmann::json> bodies;
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/switch-grant");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.body.find(kUuid), std::string::npos);
    bodies.push_back(nlohmann::json::parse(request.body));
    // Compact, with the members in sorted order.
    EXPECT_EQ(request.body, bodies.back().dump());
    EXPECT_TRUE(signature_valid(bodies.back()));
  }
  EXPECT_EQ(bodies[0]["id"], vqx::config::Config::get_id());
  EXPECT_EQ(bodies[0]["switch_code_verifier"], switch_code_verifier(kUuid));
  const auto sent_at = std::stoll(bodies[0]["timestamp"].get<std::string>());
  EXPECT_NEAR(sent_at, std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count(), 5);
  EXPECT_EQ(bodies[1]["timestamp"], "1700000000");
  EXPECT_EQ(bodies[1]["switch_code_verifier"], bodies[0]["switch_code_verifier"]);
  EXPECT_NE(bodies[1]["signature"], bodies[0]["signature"]);
  EXPECT_THAT(lines(), ElementsAre("Switch grant timestamp rejected, retrying with server time",
                                   "Failed to register switch grant after retrying with server time"));
}

TEST_F(SwitchGrantTest, EachAnswerEndsTheTaskWithItsOneLine) {
  struct Case {
    std::vector<std::string> answers;
    std::size_t requests;
    std::string last_line;  // "" for none
  };
  const std::string rejected = "Failed to register switch grant: rejected by server";
  const std::string missing = "Failed to register switch grant: missing accepted response";
  const std::vector<Case> cases = {
      {{R"({"accepted":true,"note":1})"}, 1, ""},
      {{R"({"accepted":false,"server_time":-5})", R"({"accepted":true})"}, 2, ""},
      {{R"({"accepted":false})"}, 1, rejected},
      {{R"({"accepted":false,"server_time":1.5})"}, 1, rejected},
      {{R"({"accepted":false,"server_time":"1700000000"})"}, 1, rejected},
      {{R"({"accepted":false,"server_time":18446744073709551615})"}, 1, rejected},
      {{R"({"accepted":"true"})"}, 1, missing},
      {{"[]"}, 1, missing},
      {{"{}"}, 1, missing},
      {{"<html>busy</html>"}, 1, "Failed to register switch grant: invalid response: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    log_.clear();
    ScriptedHttpServer server(answering(c.answers), {.tls = false});
    common::reset_shared_options_for_tests();
    use_account_server(server);
    register_grant();
    EXPECT_EQ(server.requests().size(), c.requests);
    const auto problems = log_.problems();
    if (c.last_line.empty()) {
      EXPECT_THAT(problems, ::testing::AnyOf(IsEmpty(), ElementsAre(StartsWith("Switch grant timestamp rejected"))));
    } else {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_THAT(problems[0], StartsWith(c.last_line));
    }
  }
}

TEST_F(SwitchGrantTest, AFailedRequestIsLoggedWithItsError) {
  ScriptedHttpServer server([](const RecordedRequest&) { return std::nullopt; }, {.tls = false});
  use_account_server(server);
  register_grant();
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_THAT(lines()[0], StartsWith("Failed to register switch grant: "));
}

TEST_F(SwitchGrantTest, NothingIsSentWithoutAnAccountServerOfItsOwn) {
  ScriptedHttpServer server(answering({R"({"accepted":true})"}), {.tls = false});
  use_account_server(server);
  vqx::config::builtin_settings().set("register-device", "N");
  register_grant();

  vqx::config::builtin_settings().set("register-device", "");
  common::reset_shared_options_for_tests();
  vqx::config::Config::set_option("api-server", "https://api." + brand::build_brand_profile().public_domain);
  register_grant();

  EXPECT_THAT(server.requests(), IsEmpty());
  EXPECT_THAT(lines(), IsEmpty());
}

// A registration worked out apart from this code (SHA-256 and Ed25519 of other tools) with the
// stock labels, as the account server checks it: the verifier of a known UUID, and the body of
// the retry, whose timestamp the server gave, signed with the key of a known seed.
TEST_F(SwitchGrantTest, AKnownUuidAndKeyGiveTheFixedVerifierAndSignedBody) {
  const auto& profile = brand::build_brand_profile();
  if (profile.switch_grant_verifier_label != "vqx-switch-verifier-1" || profile.switch_grant_signing_label != "vqx-switch-1") {
    GTEST_SKIP() << "the vector is that of the stock labels";
  }
  EXPECT_EQ(switch_code_verifier(kUuid), "l60EoNv3Euow4prgyzPV547isA55ob+7q25UHoNvVII=");

  vqx::config::Config record = vqx::config::Config::get();
  std::array<std::uint8_t, crypto_sign_SEEDBYTES> seed{};
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i);
  record.key_pair.public_key.resize(crypto_sign_PUBLICKEYBYTES);
  record.key_pair.secret_key.resize(crypto_sign_SECRETKEYBYTES);
  crypto_sign_seed_keypair(record.key_pair.public_key.data(), record.key_pair.secret_key.data(), seed.data());
  ASSERT_EQ(vqx::encode_base64(record.key_pair.public_key), "A6EHv/POEL4dcN0Y50vAmWfk1jCbpQ1fHdyGZBJVMbg=");
  record.id = "123456789";
  ASSERT_TRUE(vqx::config::Config::set(record).value_or(false));

  ScriptedHttpServer server(answering({R"({"accepted":false,"server_time":1700000000})", R"({"accepted":true})"}),
                            {.tls = false});
  use_account_server(server);
  register_grant();
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].body,
            R"({"id":"123456789",)"
            R"("signature":"9aQttIhYhDwCSK1vHHhdWEfmaNt5jm2MaqapKcuFHRMYURn2uKF4D1aOx2VBQmfzLCEBkrBTecXk8NPMb0IEAg==",)"
            R"("switch_code_verifier":"l60EoNv3Euow4prgyzPV547isA55ob+7q25UHoNvVII=","timestamp":"1700000000"})");
}

TEST_F(SwitchGrantTest, TheVerifierDependsOnTheUuidAlone) {
  const std::string verifier = switch_code_verifier(kUuid);
  EXPECT_THAT(verifier, ::testing::MatchesRegex("[A-Za-z0-9+/]{43}="));
  EXPECT_EQ(switch_code_verifier(kUuid), verifier);
  EXPECT_NE(switch_code_verifier("6f1c2d3e-4b5a-4c6d-8e7f-001122334456"), verifier);
}

}  // namespace
}  // namespace marovane::vqxs_http
