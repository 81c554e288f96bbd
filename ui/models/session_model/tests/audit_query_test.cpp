// The audit query against a loopback HTTP server: the retries on empty answers, the stop on an
// error status, the query values and the account's bearer token.

#include <gtest/gtest.h>

#include "generated_bridge/bridge_result.h"
#include "loopback_http_server.h"
#include "session_test_support.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;
using std::chrono::milliseconds;

class AuditQueryTest : public SessionTest {
 protected:
  void prepare() {
    startSession();
    for (auto [key, value] : {std::pair{u"allow-ask-for-note"_s, u"Y"_s}, std::pair{u"enable-ui-http-on-core"_s, u"N"_s},
                              std::pair{u"access_token"_s, u"tok-secret"_s}}) {
      auto outcome = settle(bridge.mainSetLocalOption(key, value));
      ASSERT_TRUE(pumpUntil([&] { return outcome->done; }));
    }
    const std::string base = server.url("/api/audit/conn/active").toString().toStdString();
    queueAnswer("session_get_audit_server_sync", base);
    queueAnswer("session_get_audit_server_sync", base);
  }
  void run() { bridge::runLogged(ffi->ffiModel().queryAuditGuid(u"12 3&x"_s), "queryAuditGuid"); }
  bool requestsReach(std::size_t n) {
    return pumpUntil([&] { return server.requests().size() >= n; });
  }

  LoopbackHttpServer server;
};

TEST_F(AuditQueryTest, EmptyAnswerIsRetriedAfterASecondAndTheGuidGoesToTheCore) {
  vqx::config::testing::LogCapture logs({"App::ffi_model"});
  prepare();
  server.setReply({.status = 200, .body = "\"\"", .headers = {}});
  run();
  ASSERT_TRUE(requestsReach(1));
  server.setReply({.status = 200, .body = "\"guid-1\"", .headers = {}});
  // The first request's time-out is one pending step of the clock; the sleep before the retry
  // waits behind a second. The steps below show it lasts 1 s.
  ASSERT_TRUE(pumpUntil([&] { return clock.pending() >= 2; }));
  clock.advance(milliseconds(999));
  deliverReplies();
  EXPECT_EQ(server.requests().size(), 1u);
  clock.advance(milliseconds(1));
  ASSERT_TRUE(requestsReach(2));
  ASSERT_TRUE(pumpUntil([] { return !callsOf("session_set_audit_guid").empty(); }));
  EXPECT_EQ(callsOf("session_set_audit_guid")[0]["guid"], "guid-1");

  const auto request = server.requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/api/audit/conn/active?id=12%203%26x&session_id=" + sessionText() + "&conn_type=0");
  std::string authorization;
  for (const auto& [name, value] : request.headers) {
    if (QString::fromStdString(name).compare(u"authorization"_s, Qt::CaseInsensitive) == 0) authorization = value;
  }
  EXPECT_EQ(authorization, "Bearer tok-secret");
  for (const std::string& line : logs.texts()) EXPECT_EQ(line.find("tok-secret"), std::string::npos) << line;
}

TEST_F(AuditQueryTest, CameraSessionSendsItsTypeAndAnErrorStatusEndsAtOnce) {
  prepare();
  ffi->connType = ConnType::viewCamera;
  server.setReply({.status = 404, .body = "no", .headers = {}});
  run();
  ASSERT_TRUE(requestsReach(1));
  pumpUntil([] { return false; }, milliseconds(50));
  clock.advance(std::chrono::seconds(20));
  pumpUntil([] { return false; }, milliseconds(50));
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(server.requests()[0].target.ends_with("&conn_type=3"));
  EXPECT_TRUE(callsOf("session_set_audit_guid").empty());
}

}  // namespace
}  // namespace marovane::ui::testing
