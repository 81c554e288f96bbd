#include "utils/http_service/core_http_reply.h"

#include <gtest/gtest.h>

#include "utils/http_service/account_http.h"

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

TEST(CoreHttpReplyTest, AnythingElseFailsWithTheReplyText) {
  const char* replies[] = {
      "not json",
      R"({"headers":{},"status_code":200})",
      R"({"body":1,"headers":{},"status_code":200})",
      R"({"body":"","headers":{"a":1},"status_code":200})",
      R"({"body":"","status_code":200})",
      R"({"body":"","headers":{},"status_code":200.5})",
      R"([1,2])",
  };
  for (const char* reply : replies) {
    EXPECT_EQ(failureOf(reply), std::string("Failed to parse response.\n") + reply);
  }
}

TEST(CoreHttpReplyTest, MalformedBodyBytesAreReplacedNotLost) {
  HttpResponse response;
  response.body = QByteArray("ok \xff end");
  EXPECT_EQ(decode_http_response(response), QStringLiteral("ok \uFFFD end"));
}

}  // namespace
}  // namespace marovane::ui
