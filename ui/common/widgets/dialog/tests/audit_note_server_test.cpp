// The end-of-connection note against the test account server, started on 127.0.0.1: the GUID
// the session's audit query finds, the note as it arrives with the account's token, a server
// that never answers, and a note whose dialog and session are gone before the answer.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>

#include "common/widgets/dialog/audit_note_dialogs.h"
#include "common/widgets/dialog/note_text_field.h"
#include "generated_bridge/marovane_impl.h"
#include "models/platform_model/platform_ffi.h"
#include "models/session_model/ffi.h"
#include "session_dialogs_fixture.h"
#include "utils/http_service/http_service.h"
#include "vqx_common/testing/child_process.h"
#include "vqx_common/testing/log_capture.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class AuditNoteServerTest : public SessionDialogsTest {
 protected:
  void TearDown() override {
    server.reset();
    if (!folder.empty()) std::filesystem::remove_all(folder);
    SessionDialogsTest::TearDown();
  }

  // The server, with "ana" logged in through the core, and a session whose audit query found
  // the server's GUID.
  void serve(std::vector<std::string> extra = {}) {
    folder = vqx::testing::make_temp_folder("audit_note");
    std::ofstream(folder + "/users.json") << R"([{"name":"ana","password":"pw-ana"}])";
    std::vector<std::string> command{ACCOUNT_TEST_SERVER, "--users", folder + "/users.json", "--audit-guid", "guid-1",
                                     "--record", folder};
    command.insert(command.end(), extra.begin(), extra.end());
    server = std::make_unique<vqx::testing::ChildProcess>(command);
    const std::string listening = server->read_line();
    ASSERT_TRUE(listening.starts_with("listening ")) << listening;
    const std::string address = "http://127.0.0.1:" + listening.substr(10);

    start({{"flow", "none"}, {"audit_server", address}});
    run(core().mainSetOption(u"api-server"_s, QString::fromStdString(address)));
    auto login = settle(http::post(HttpEnvironment{core(), clock.clock()}, QUrl(QString::fromStdString(address) + u"/api/login"_s),
                                   std::nullopt, uR"({"username":"ana","password":"pw-ana"})"_s));
    ASSERT_TRUE(until([&] { return login->done; }));
    ASSERT_EQ(server->read_line(), "POST /api/login 200 user=ana");
    const QJsonObject answer = QJsonDocument::fromJson(login->value->body).object();
    run(core().mainSetLocalOption(u"access_token"_s, answer.value(u"access_token"_s).toString()));
    run(core().mainSetLocalOption(u"allow-ask-for-note"_s, u"Y"_s));
    // The peer's first answer starts the session's audit query.
    post({{"name", "peer_info"},
          {"version", "1.4.8"},
          {"platform", "Windows"},
          {"current_display", "0"},
          {"displays", R"([{"x":0,"y":0,"width":1280,"height":720}])"}});
    ASSERT_TRUE(until([&] { return !callsOf("session_set_audit_guid").empty() && ffi->ffiModel().pi().isSet(); }));
    deliverReplies();
    ASSERT_EQ(server->read_line(), "GET /api/audit/conn/active 200 user=ana");
    EXPECT_EQ(callsOf("session_set_audit_guid").front()["guid"], "guid-1");
  }
  bridge::MarovaneImpl& core() { return context->platformFFI().ffiBind(); }
  template <typename T>
  void run(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  }
  bool until(const std::function<bool()>& condition) {
    return pumpUntil(condition, 10s, [this] { clock.advance(100ms); });
  }
  // The note dialog with the text typed into it, Enter between its two lines.
  std::shared_ptr<Outcome<bool>> noteTyped() {
    auto answer = settle(showConnEndAuditDialogCloseCanceled(ffi));
    NoteTextField* note = waitFor<NoteTextField>();
    EXPECT_NE(note, nullptr);
    if (note == nullptr) return answer;
    QTest::keyClicks(note->editor(), u"a"_s);
    key(Qt::Key_Return, note->editor());
    QTest::keyClicks(note->editor(), u"b"_s);
    return answer;
  }
  std::string recorded(const char* name) const {
    QFile file(QString::fromStdString(folder + "/" + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }

  std::string folder;
  std::unique_ptr<vqx::testing::ChildProcess> server;
};

TEST_F(AuditNoteServerTest, TheNoteArrivesAsTypedWithTheAccountsToken) {
  serve();
  vqx::config::testing::LogCapture log({"App::audit_note"});
  auto answer = noteTyped();
  ASSERT_TRUE(press(u"OK"_s));
  ASSERT_TRUE(until([&] { return answer->done; }));
  EXPECT_EQ(answer->value, std::optional<bool>(false));
  EXPECT_EQ(callsOf("main_http_request").back()["method"], "put");
  // A refused token would have been answered 401.
  EXPECT_EQ(server->read_line(), "PUT /api/audit 200 user=ana guid=guid-1 note_length=3");
  EXPECT_EQ(recorded("audit-01"), R"({"guid":"guid-1","note":"a\nb"})");
  // The note is the user's own words: its lines name the GUID and the length only.
  ASSERT_EQ(log.texts(), (std::vector<std::string>{"Updating audit note for GUID: guid-1, note length: 3",
                                                   "Successfully updated audit note for GUID: guid-1"}));
}

TEST_F(AuditNoteServerTest, ASilentServerHoldsTheDialogForSixSecondsOfTheWindowsClock) {
  serve({"--silent", "PUT", "/api/audit"});
  auto answer = noteTyped();
  const std::int64_t saved = clock.now();
  ASSERT_TRUE(press(u"OK"_s));
  // The request leaves on replies alone; no time passes until it has.
  ASSERT_TRUE(pumpUntil([] { return callsOf("main_http_request").size() == 3; }));
  EXPECT_EQ(server->read_line(), "PUT /api/audit silent user=ana guid=guid-1 note_length=3");
  ASSERT_TRUE(until([&] { return answer->done; }));
  EXPECT_GE(clock.now() - saved, 6000);
  EXPECT_LE(clock.now() - saved, 6100);
  EXPECT_EQ(answer->value, std::optional<bool>(false));
  EXPECT_EQ(core().mainGetLocalOption(u"allow-ask-for-note"_s).value_or(QString()), u"Y"_s)
      << "the choice is stored after the wait";
}

TEST_F(AuditNoteServerTest, ANoteOutlivesItsDialogAndItsSession) {
  // The server holds its answer while the dialog, the tab and the session go.
  serve({"--delay-first", "PUT", "/api/audit", "300"});
  auto answer = noteTyped();
  ASSERT_TRUE(press(u"OK"_s));
  key(Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return answer->done; }));
  EXPECT_EQ(answer->value, std::optional<bool>(false)) << "Enter during the save closes at once";
  auto closed = settle(ffi->close());
  ASSERT_TRUE(pumpUntil([&] { return closed->done; }));
  context->registry().remove<FFI>(u"123"_s);
  ffi.reset();
  page.reset();
  ASSERT_TRUE(until([&] { return !recorded("audit-01").empty(); }));
  EXPECT_EQ(server->read_line(), "PUT /api/audit 200 user=ana guid=guid-1 note_length=3");
  EXPECT_EQ(recorded("audit-01"), R"({"guid":"guid-1","note":"a\nb"})");
}

}  // namespace
}  // namespace marovane::ui::testing
