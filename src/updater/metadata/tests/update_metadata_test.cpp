#include "updater/metadata/update_metadata.h"

#include <sodium.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "base/base64.h"

namespace marovane::updater {
namespace {

using ::testing::StartsWith;

constexpr const char* kKeyId = "marovane-test-k01";
constexpr const char* kPrefix = "https://releases.example/marovane/marovane/releases/download/v1.6.0/";
constexpr const char* kDigest = "3f0a2b5c7d9e1f30415263748596a7b8c9d0e1f20314253647586970a1b2c3d4";

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A release signer with a key of its own, and what the daemon would be told to expect.
class MetadataTest : public ::testing::Test {
 protected:
  MetadataTest() {
    std::array<std::uint8_t, crypto_sign_SEEDBYTES> seed{};
    seed.fill(7);
    crypto_sign_seed_keypair(public_key_.data(), secret_key_.data(), seed.data());
    verification_.expected_version = "1.6.0";
    verification_.expected_release_id = "v1.6.0";
    verification_.selector = macos_update_selector();
    verification_.allowed_package_id = "marovane";
    verification_.trusted_keys = {TrustedUpdateKey{kKeyId, "ed25519", public_key_}};
    verification_.expected_release_prefix = kPrefix;
  }

  static std::string artifact(const std::string& file_name = "Marovane-1.6.0.dmg", const std::string& arch = "x86_64",
                              const std::string& url_suffix = "") {
    return R"({"platform":"macos","arch":")" + arch + R"(","format":"dmg","url":")" + kPrefix + file_name + url_suffix +
           R"(","file_name":")" + file_name + R"(","size":123456,"sha256":")" + kDigest + R"("})";
  }
  static std::string metadata(const std::string& artifacts = artifact(), const std::string& release_id = "v1.6.0") {
    return R"({"schema_version":1,"app":"marovane","package_id":"marovane","version":"1.6.0","release_id":")" +
           release_id + R"(","published_at":"2025-06-01T00:00:00Z","signature_key_id":")" + kKeyId +
           R"(","artifacts":[)" + artifacts + "]}";
  }
  std::array<std::uint8_t, 64> sign(const std::string& text) const {
    std::string message(kMetadataSigningPrefix);
    message += text;
    std::array<std::uint8_t, 64> signature{};
    crypto_sign_detached(signature.data(), nullptr, bytes_of(message).data(), message.size(), secret_key_.data());
    return signature;
  }
  static std::string signature_record(const std::string& signature_text, const std::string& key_id = kKeyId) {
    return R"({"schema_version":1,"algorithm":"ed25519","key_id":")" + key_id + R"(","signature":")" + signature_text +
           R"("})";
  }
  std::string signature_for(const std::string& text) const {
    const auto signature = sign(text);
    return signature_record(vqx::encode_base64(signature));
  }
  vqx::Result<VerifiedUpdate, std::string> verify(const std::string& text, const std::string& signature) const {
    return verify_update_metadata(bytes_of(text), bytes_of(signature), verification_);
  }
  std::string error_of(const std::string& text, const std::string& signature) const {
    const auto result = verify(text, signature);
    return result.ok() ? std::string("(verified)") : result.error();
  }

  std::array<std::uint8_t, 32> public_key_{};
  std::array<std::uint8_t, 64> secret_key_{};
  UpdateVerification verification_;
};

TEST_F(MetadataTest, SignedMetadataGivesTheOneArtifact) {
  const std::string text = metadata(artifact("Marovane-1.6.0-arm.dmg", "arm64") + "," + artifact());
  const auto verified = verify(text, signature_for(text));
  ASSERT_TRUE(verified.ok()) << verified.error();
  EXPECT_EQ(verified->version, "1.6.0");
  EXPECT_EQ(verified->url, std::string(kPrefix) + "Marovane-1.6.0.dmg");
  EXPECT_EQ(verified->file_name, "Marovane-1.6.0.dmg");
  EXPECT_EQ(verified->size, 123456u);
  EXPECT_EQ(verified->sha256, kDigest);
}

TEST_F(MetadataTest, TheSignatureIsCheckedOverTheExactBytesBeforeAnythingIsParsed) {
  const std::string text = metadata();
  const std::string signature = signature_for(text);
  EXPECT_EQ(error_of(text + " ", signature), "invalid update metadata signature");
  EXPECT_EQ(error_of(" " + text, signature), "invalid update metadata signature");
  // Not JSON at all, yet only the signature is looked at.
  EXPECT_EQ(error_of("{not json", signature), "invalid update metadata signature");
  const std::string garbage = "{not json";
  EXPECT_THAT(error_of(garbage, signature_for(garbage)), StartsWith("invalid update metadata JSON: "));
}

TEST_F(MetadataTest, TheSignatureRecordIsCheckedStepByStep) {
  const std::string text = metadata();
  const auto signature = sign(text);
  const std::string good = vqx::encode_base64(signature);
  auto with_last_byte = [&](std::uint8_t last) {
    auto changed = signature;
    changed[63] = last;
    return vqx::encode_base64(changed);
  };
  const std::vector<std::uint8_t> short_bytes(signature.begin(), signature.begin() + 63);
  std::vector<std::uint8_t> long_bytes(signature.begin(), signature.end());
  long_bytes.push_back(0);
  const std::string unpadded = good.substr(0, good.size() - 2);

  const std::pair<std::string, std::string> cases[] = {
      {R"({"schema_version":2,"algorithm":"ed25519","key_id":"k","signature":""})",
       "unsupported update signature schema version"},
      {R"({"schema_version":1,"algorithm":"Ed25519","key_id":"k","signature":""})",
       "unsupported update signature algorithm"},
      {signature_record(unpadded), "invalid update signature base64: not canonical standard Base64"},
      {signature_record(vqx::encode_base64(short_bytes)), "invalid update signature length or encoding"},
      {signature_record(vqx::encode_base64(long_bytes)), "invalid update signature length or encoding"},
      {signature_record(with_last_byte(0x20), "unknown-key"), "invalid update signature bytes"},
      {signature_record(good, "unknown-key"), "unsupported update signature key"},
      {signature_record(with_last_byte(signature[63] ^ 1)), "invalid update metadata signature"},
      {R"({"schema_version":1,"algorithm":"ed25519","signature":"x"})",
       "invalid update signature JSON: missing field `key_id` at line 1 column 58"},
      {R"([1,"ed25519","k"])",
       "invalid update signature JSON: invalid length 3, expected struct UpdateSignature with 4 elements at line 1 "
       "column 17"},
      {R"("text")", "invalid update signature JSON: invalid type: string \"text\", expected struct UpdateSignature at "
                    "line 1 column 6"},
      {R"({"schema_version":1.0,"algorithm":"ed25519","key_id":"k","signature":""})",
       "invalid update signature JSON: invalid type: floating point `1.0`, expected u32 at line 1 column 21"},
  };
  for (const auto& [record, message] : cases) EXPECT_EQ(error_of(text, record), message) << record;
}

TEST_F(MetadataTest, ArrayFormsAndUnknownKeysAreRead) {
  const std::string array_artifact = R"(["macos","x86_64","dmg",")" + std::string(kPrefix) +
                                     R"(Marovane-1.6.0.dmg","Marovane-1.6.0.dmg",123456,")" + kDigest + R"("])";
  const std::string text = R"([1,"marovane","marovane","1.6.0","v1.6.0","2025-06-01",")" + std::string(kKeyId) +
                           R"(",[)" + array_artifact + "]]";
  const std::string signature =
      R"( [1, "ed25519", ")" + std::string(kKeyId) + R"(", ")" + vqx::encode_base64(sign(text)) + "\"]\n";
  EXPECT_TRUE(verify(text, signature).ok()) << error_of(text, signature);

  const std::string extra = R"({"notes":{"deep":[1,2]},)" + metadata().substr(1);
  EXPECT_TRUE(verify(extra, signature_for(extra)).ok()) << error_of(extra, signature_for(extra));

  const std::string trailing = metadata() + " x";
  EXPECT_THAT(error_of(trailing, signature_for(trailing)),
              StartsWith("invalid update metadata JSON: trailing characters"));
}

TEST_F(MetadataTest, TheMetadataMustNameThisRelease) {
  struct Case {
    std::function<std::string(std::string)> change;
    const char* message;
  };
  auto replace = [](const std::string& from, const std::string& to) {
    return [from, to](std::string text) { return text.replace(text.find(from), from.size(), to); };
  };
  const Case cases[] = {
      {replace(R"("schema_version":1)", R"("schema_version":3)"), "unsupported update metadata schema version"},
      {replace(R"("signature_key_id":"marovane-test-k01")", R"("signature_key_id":"other")"),
       "update metadata signature key id mismatch"},
      {replace(R"("app":"marovane")", R"("app":"Marovane")"), "update metadata app mismatch"},
      {replace(R"("package_id":"marovane")", R"("package_id":"other")"), "update metadata package id is not allowed"},
      {replace(R"("version":"1.6.0")", R"("version":"v1.6.0")"), "update metadata version mismatch"},
      {replace(R"("release_id":"v1.6.0")", R"("release_id":"1.6.0")"), "update metadata release id mismatch"},
  };
  for (const Case& c : cases) {
    const std::string text = c.change(metadata());
    EXPECT_EQ(error_of(text, signature_for(text)), c.message) << text;
  }
}

TEST_F(MetadataTest, ArtifactsAreChosenAndCheckedInOrder) {
  const std::pair<std::string, std::string> cases[] = {
      {artifact("Marovane 1.6.0.dmg", "arm64") + "," + artifact(), "invalid update artifact file name"},
      {artifact() + "," + artifact("Marovane-1.6.0b.dmg"), "multiple matching update artifacts found"},
      {artifact("Marovane-1.6.0.dmg", "X86_64"), "matching update artifact not found"},
      {"", "matching update artifact not found"},
      {artifact("Marovane-1.6.0.dmg", "x86_64", "?x=1"), "update artifact URL must not contain query or fragment"},
      {artifact("Marovane-1.6.0.dmg", "x86_64", "#"), "update artifact URL must not contain query or fragment"},
  };
  for (const auto& [artifacts, message] : cases) {
    const std::string text = metadata(artifacts);
    EXPECT_EQ(error_of(text, signature_for(text)), message) << artifacts;
  }
  std::string elsewhere = metadata();
  elsewhere.replace(elsewhere.find("download/v1.6.0/"), 16, "download/v1.5.0/");
  EXPECT_EQ(error_of(elsewhere, signature_for(elsewhere)), "update artifact URL is outside expected release prefix");
}

TEST(UpdateArtifactCheck, WithoutAPrefixTheUrlMustBeAPlainHttpsUrlEndingInTheFileName) {
  UpdateArtifact artifact{"macos", "x86_64", "dmg", "", "a.dmg", 1, std::string(64, 'A')};
  const std::pair<const char*, const char*> cases[] = {
      {"https://host/x/a.dmg", nullptr},
      {"http://host/x/a.dmg", "signed update artifact URL must be an HTTPS URL without credentials"},
      {"https://user@host/x/a.dmg", "signed update artifact URL must be an HTTPS URL without credentials"},
      {"https://host/x/b.dmg", "update artifact URL basename mismatch"},
      {"https://host/x/a.dmg/", "update artifact URL basename mismatch"},
      {"not a url", "invalid update artifact URL: relative URL without a base"},
  };
  for (const auto& [url, message] : cases) {
    artifact.url = url;
    const auto checked = check_update_artifact(artifact, std::nullopt);
    if (message == nullptr) {
      EXPECT_TRUE(checked.ok()) << url << ": " << checked.error();
    } else {
      EXPECT_EQ(checked.ok() ? "" : checked.error(), message) << url;
    }
  }
  artifact.sha256 = std::string(63, 'a');
  EXPECT_EQ(check_update_artifact(artifact, std::nullopt).error(), "invalid update artifact sha256");
}

TEST(ArtifactFileName, FollowsTheByteRule) {
  for (const char* good : {"Marovane-1.6.0.dmg", "a", "_x.y-z", "..."}) EXPECT_TRUE(is_valid_artifact_file_name(good)) << good;
  for (const char* bad : {"", ".", "..", "a b", "a/b", "caf\xc3\xa9.dmg", "a:b"}) {
    EXPECT_FALSE(is_valid_artifact_file_name(bad)) << bad;
  }
}

}  // namespace
}  // namespace marovane::updater
