// The endpoint text both peers exchange: what is written, the three reader errors, the
// description reader, the fingerprint lookup and the candidate address filter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "webrtc/endpoint.h"
#include "webrtc/gst/sdp_text.h"
#include "webrtc/tests/fake_stack.h"

namespace vqx::webrtc {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The JSON text inside an endpoint this side wrote.
std::string json_inside(const std::string& endpoint) {
  auto json = decode_webrtc_endpoint(endpoint);
  EXPECT_TRUE(json.ok());
  return json.value_or(std::string());
}

TEST(Endpoint, WrittenObjectKeepsMemberOrderDropsCandidatesAndEndsLinesInCrLf) {
  const SessionDescription offer{SdpType::Offer, testing::sample_offer_sdp()};
  const std::string all = json_inside(encode_webrtc_endpoint(offer, false).value());
  const std::string expected_sdp =
      "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\nm=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n"
      "c=IN IP4 0.0.0.0\r\na=ice-ufrag:abcd\r\na=fingerprint:sha-256 AA:BB:CC\r\n";
  EXPECT_EQ(all, nlohmann::ordered_json({{"ice_policy", "all"}, {"sdp", expected_sdp}, {"type", "offer"}}).dump());

  // Relayed candidates only: no "ice_policy"; CR LF already in place stays single.
  const SessionDescription answer{SdpType::Answer, "v=0\r\na=candidate:x\r\ns=-"};
  EXPECT_EQ(json_inside(encode_webrtc_endpoint(answer, true).value()), R"({"sdp":"v=0\r\ns=-\r\n","type":"answer"})");

  const std::vector<std::pair<SdpType, std::string>> kinds = {{SdpType::Offer, "offer"},       {SdpType::Pranswer, "pranswer"},
                                                              {SdpType::Answer, "answer"},     {SdpType::Rollback, "rollback"},
                                                              {SdpType::Unspecified, "Unspecified"}};
  for (const auto& [kind, name] : kinds) {
    const auto object = nlohmann::json::parse(json_inside(encode_webrtc_endpoint({kind, ""}, true).value()));
    EXPECT_EQ(object["type"], name);
    EXPECT_EQ(object["sdp"], "");
  }
}

TEST(Endpoint, AnSdpThatIsNoTextCannotBeWritten) {
  EXPECT_FALSE(encode_webrtc_endpoint({SdpType::Offer, "v=0\n\xFF\n"}, false).ok());
}

TEST(Endpoint, ReaderTexts) {
  struct Case {
    std::string endpoint;
    std::string expected;  // the JSON text, or the error
    bool ok;
  };
  const std::vector<Case> cases = {
      {"webrtc://", "", true},
      {"webrtc://e30=", "{}", true},
      {"", "Invalid WebRTC endpoint format", false},
      {"webrtc:/", "Invalid WebRTC endpoint format", false},
      {"WEBRTC://e30=", "Invalid WebRTC endpoint format", false},
      {"webrtc://abc", "Failed to decode Base64 SDP", false},
      {"webrtc://e30", "Failed to decode Base64 SDP", false},      // padding missing
      {"webrtc://e31=", "Failed to decode Base64 SDP", false},     // unused bits set
      {"webrtc://e30= ", "Failed to decode Base64 SDP", false},    // white space
      {"webrtc:///w==", "Failed to convert decoded bytes to UTF-8", false},
  };
  for (const Case& c : cases) {
    auto decoded = decode_webrtc_endpoint(c.endpoint);
    ASSERT_EQ(decoded.ok(), c.ok) << c.endpoint;
    if (c.ok) {
      EXPECT_EQ(*decoded, c.expected);
    } else {
      EXPECT_EQ(decoded.error().message(), c.expected) << c.endpoint;
      EXPECT_EQ(decoded.error().kind(), stream::IoErrorKind::InvalidInput);
    }
  }
}

TEST(Endpoint, WrittenTextReadsBack) {
  const SessionDescription offer{SdpType::Offer, "v=0\r\ns=-\r\n"};
  const auto json = decode_webrtc_endpoint(encode_webrtc_endpoint(offer, false).value());
  EXPECT_EQ(read_session_description(json.value()).value(), offer);
}

TEST(Endpoint, DescriptionReader) {
  EXPECT_EQ(read_session_description(R"( { "sdp" : "x" , "other":[1,{"a":2}], "type":"answer" } )").value(),
            (SessionDescription{SdpType::Answer, "x"}));
  EXPECT_EQ(read_session_description(R"({"type":"Unspecified","sdp":""})").value().type, SdpType::Unspecified);
  const std::vector<std::pair<std::string, std::string>> refused = {
      {R"({})", "missing field `type`"},
      {R"({"sdp":"x"})", "missing field `type`"},
      {R"({"type":"offer"})", "missing field `sdp`"},
      {R"({"type":"offer","sdp":"x","sdp":"y"})", "duplicate field `sdp`"},
      {R"({"type":"Offer","sdp":"x"})", "unknown variant `Offer`"},
      {R"({"type":"offer","sdp":1})", "invalid type"},
      {R"({"type":"offer","sdp":"x"} x)", "invalid JSON at byte 28"},
      {R"({"type":"offer","sdp":"a=ice-pwd:secret)", "invalid JSON at byte"},
      {R"([1])", "invalid type"},
  };
  for (const auto& [json, error] : refused) {
    auto read = read_session_description(json);
    ASSERT_FALSE(read.ok()) << json;
    EXPECT_THAT(read.error(), HasSubstr(error)) << json;
    EXPECT_THAT(read.error(), Not(HasSubstr("secret"))) << "no part of the text is quoted";
  }
}

TEST(Endpoint, FingerprintAtSessionOrApplicationLevel) {
  const std::string head = "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n";
  const std::string app = "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n";
  const std::string video = "m=video 9 UDP/TLS/RTP/SAVPF 96\r\n";
  struct Case {
    std::string sdp;
    std::string expected;  // empty: not found
  };
  const std::vector<Case> cases = {
      {head + "a=fingerprint:sha-256 01:02\r\n" + app + "a=fingerprint:sha-256 03:04\r\n", "sha-256 01:02"},
      {head + app + "a=mid:0\r\na=fingerprint:sha-256 03:04\r\n", "sha-256 03:04"},
      // A value-less session attribute ends the session level only.
      {head + "a=fingerprint\r\n" + app + "a=fingerprint:sha-256 03:04\r\n", "sha-256 03:04"},
      // Only application sections count.
      {head + video + "a=fingerprint:sha-256 05:06\r\n", ""},
      {head + video + "a=fingerprint:sha-256 05:06\r\n" + app + "a=fingerprint:sha-256 07:08\r\n", "sha-256 07:08"},
      {head + app + "a=fingerprint\r\na=fingerprint:sha-256 09\r\n" + app + "a=fingerprint:sha-256 0A\r\n", "sha-256 0A"},
      {head + app + "a=setup:actpass\r\n", ""},
  };
  for (const Case& c : cases) {
    auto parsed = gst::parse_sdp_text(c.sdp);
    ASSERT_TRUE(parsed.ok());
    auto fingerprint = sdp_fingerprint(*parsed);
    if (c.expected.empty()) {
      ASSERT_FALSE(fingerprint.ok()) << c.sdp;
      EXPECT_EQ(fingerprint.error(), "SDP fingerprint attribute not found");
    } else {
      EXPECT_EQ(fingerprint.value(), c.expected) << c.sdp;
    }
  }
}

TEST(Endpoint, LinkLocalIpv6AddressesCarryNoCandidates) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"127.0.0.1", true},   {"169.254.1.1", true}, {"::1", true},          {"2001:db8::1", true},
      {"fe80::1", false},    {"febf::1", false},    {"fec0::1", true},      {"fe7f::1", true},
      {"fd00::1", true},     {"::ffff:10.0.0.1", true},
  };
  for (const auto& [text, usable] : cases) {
    EXPECT_EQ(skip_link_local_ipv6(boost::asio::ip::make_address(text)), usable) << text;
  }
}

}  // namespace
}  // namespace vqx::webrtc
