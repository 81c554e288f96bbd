// The journal file: one JSON line per journaled call, private to the user, secrets redacted,
// while the in-memory journal keeps the real arguments for tests.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "generated_bridge/marovane_exports.h"
#include "libmarovane_test_controls.h"
#include "session_test_core.h"

namespace marovane::standin::testing {
namespace {

class JournalFileTest : public SessionCoreTest {
 protected:
  void SetUp() override {
    SessionCoreTest::SetUp();
    path = std::filesystem::temp_directory_path() / ("standin_journal_" + std::to_string(::getpid()) + ".jsonl");
    std::filesystem::remove(path);
    ::setenv("MAROVANE_STANDIN_JOURNAL", path.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("MAROVANE_STANDIN_JOURNAL");
    std::filesystem::remove(path);
    SessionCoreTest::TearDown();
  }

  std::vector<Json> lines() {
    std::vector<Json> parsed;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) parsed.push_back(Json::parse(line));
    return parsed;
  }

  std::filesystem::path path;
};

TEST_F(JournalFileTest, EachCallIsOnePrivateLineWithItsSecretsRedacted) {
  const TestSession a = session(1);
  const std::int64_t port = newPort();
  syncAnswer(wire_session_add_sync(a.wire(), wireText("111"), false, false, false, false, false, wireText(""), false,
                                   wireText("pw1"), false, wireText("tok"), wireText("")));
  wire_session_login(port, a.wire(), wireText("me"), wireText("os-pw"), wireText("pw2"), true);
  wire_session_send2fa(port, a.wire(), wireText("123456"), false);
  wire_session_input_os_password(port, a.wire(), wireText("os-pw2"));
  wire_main_set_socks(port, wireText("proxy:1080"), wireText("user"), wireText("pw3"));
  wire_main_get_option(port, wireText("custom-rendezvous-server"));
  wire_main_save_ab(port, wireText(R"({"access_token":"tok","ab_entries":[]})"));
  wire_session_send_terminal_input(port, a.wire(), 0, wireText("hunter2\r"));
  mvtest_wait_idle();

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::vector<Json> written = lines();
  ASSERT_EQ(written.size(), 8u);
  std::int64_t previousMs = 0;
  for (const Json& line : written) {
    EXPECT_EQ(line.size(), 3u) << line.dump();
    EXPECT_GE(line["ms"].get<std::int64_t>(), previousMs);
    previousMs = line["ms"].get<std::int64_t>();
  }
  struct Expected {
    const char* op;
    const char* argument;
    Json value;
  };
  const Expected expected[] = {
      {"session_add_sync", "password", "<redacted>"},     {"session_add_sync", "connToken", "<redacted>"},
      {"session_add_sync", "id", "111"},                  {"session_login", "osPassword", "<redacted>"},
      {"session_login", "password", "<redacted>"},        {"session_login", "osUsername", "me"},
      {"session_send2fa", "code", "<redacted>"},          {"session_input_os_password", "value", "<redacted>"},
      {"main_set_socks", "password", "<redacted>"},       {"main_set_socks", "username", "user"},
      {"main_get_option", "key", "custom-rendezvous-server"},
      {"main_save_ab", "json", R"({"access_token":"<redacted>","ab_entries":[]})"},
      {"session_send_terminal_input", "data", "<redacted>"},      {"session_send_terminal_input", "terminalId", 0},
  };
  for (const Expected& e : expected) {
    bool found = false;
    for (const Json& line : written) {
      if (line["op"] != e.op) continue;
      found = true;
      EXPECT_EQ(line["args"][e.argument], e.value) << e.op << " " << e.argument;
    }
    EXPECT_TRUE(found) << e.op;
  }
  EXPECT_EQ(written[0]["args"]["sessionId"], a.text);

  char* memory = mvtest_journal_json();
  const Json journal = Json::parse(memory);
  mvtest_free_text(memory);
  EXPECT_EQ(journal[0]["args"]["password"], "pw1") << "tests read the real arguments";
  EXPECT_EQ(journal[1]["args"]["osPassword"], "os-pw");
}

TEST_F(JournalFileTest, AnAbsentTokenStaysNull) {
  syncAnswer(wire_session_add_sync(session(1).wire(), wireText("111"), false, false, false, false, false, wireText(""),
                                   false, wireText(""), false, nullptr, wireText("")));
  const std::vector<Json> written = lines();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0]["args"]["connToken"], nullptr);
}

}  // namespace
}  // namespace marovane::standin::testing
