#include "utils/http_service/core_http_reply.h"

#include <gtest/gtest.h>

#include "utils/http_service/account_http.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui {
namespace {

std::string failureOf(const char* reply) {
  try {
    parseCoreHttpReply(QString::fromUtf8(reply));
  } catch (const HttpServiceError& error) {
    return error.what();
  }
  return "parsed";
}

TEST(CoreHttpReplyTest, AWellFormedReplyGivesStatusBodyAndHeaders) {
  auto response = parseCoreHttpReply(QStringLiteral(
      R"({"body":"{\"name\":\"é\"}","headers":{"content-type":"application/json","x":"1"},"status_code":200})"));
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(decode_http_response(response), QStringLiteral("{\"name\":\"é\"}"));
  EXPECT_EQ(response.headers.size(), 2);
  EXPECT_EQ(response.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
}

// A reply that cannot be read is told by its length and its fault, never by its text: a login's
// reply carries the account's token.
TEST(CoreHttpReplyTest, AnythingElseFailsWithItsLengthAndFaultOnly) {
  struct Case {
    const char* reply;
    const char* fault;
  };
  const Case cases[] = {
      {"not json", "no JSON (syntax error at byte 2)"},
      {R"({"access_token":"tok-s3cret","type":"access_token")", "no JSON (syntax error at byte 51)"},
      {R"({"access_token":"tok-s3cret)", "no JSON (syntax error at byte 28)"},
      {R"({"headers":{},"status_code":200,"access_token":"tok-s3cret"})",
       "[json.exception.out_of_range.403] key 'body' not found"},
      {R"({"body":1,"headers":{},"status_code":200})", "[json.exception.type_error.302] type must be string, but is number"},
      {R"({"body":"tok-s3cret","headers":{"a":1},"status_code":200})",
       "[json.exception.type_error.302] type must be string, but is number"},
      {R"({"body":"tok-s3cret","status_code":200})", "[json.exception.out_of_range.403] key 'headers' not found"},
      {R"({"body":"","headers":{},"status_code":200.5})", "status_code is not an integer"},
      {R"([1,2])", "[json.exception.type_error.304] cannot use at() with array"},
  };
  vqx::config::testing::LogCapture logs({"App::http_service"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    logs.clear();
    const std::string length = std::to_string(std::string(c.reply).size());
    EXPECT_EQ(failureOf(c.reply), "Failed to parse response.\nA reply of " + length + " bytes: " + c.fault);
    ASSERT_EQ(logs.texts().size(), 1u);
    EXPECT_EQ(logs.texts()[0], "Failed to parse response (" + length + " bytes)\nError:\n" + c.fault);
  }
}

TEST(CoreHttpReplyTest, MalformedBodyBytesAreReplacedNotLost) {
  HttpResponse response;
  response.body = QByteArray("ok \xff end");
  EXPECT_EQ(decode_http_response(response), QStringLiteral("ok \uFFFD end"));
}

}  // namespace
}  // namespace marovane::ui
