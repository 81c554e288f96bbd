// One book read from a scripted account server: the pages of a per-book API book, its tags, the
// legacy book's document, and what a failure leaves.

#include <gtest/gtest.h>

#include "account_models_fixture.h"
#include "models/ab_model/ab_kinds.h"
#include "models/ab_model/account_lists.h"
#include "models/platform_model/platform_ffi.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class AbBookTest : public AccountModelsTest {
 protected:
  void SetUp() override {
    AccountModelsTest::SetUp();
    environment = std::make_unique<AbEnvironment>(AbEnvironment{
        context->platformFFI(), clock, [](const QString& text) { return text; }, [this] { ++logouts; },
        [this] { return maxPeers; }, [this](const QString& text) { toasts.append(text); },
        [] { return u"Team"_s; }, [this] { ++cacheSaves; }});
    AbProfile profile;
    profile.guid = u"G"_s;
    profile.name = u"Team"_s;
    profile.rule = share_rule::kReadWrite;
    book = std::make_unique<Ab>(*environment, profile, false);
    server.setReplyFor("/api/ab/tags/G", answer(200, R"([{"name":"a","color":1},{"name":"b"},{"name":"a","color":2}])"));
  }
  void TearDown() override {
    book.reset();
    environment.reset();
    AccountModelsTest::TearDown();
  }
  QStringList ids() const {
    QStringList all;
    for (const Peer& peer : book->peers()) {
      QString shown = peer.id;
      if (!peer.alias.isEmpty()) shown += u':' + peer.alias;
      all.append(shown);
    }
    return all;
  }
  void page(int number, std::string body, int status = 200) {
    server.setReplyFor("/api/ab/peers?current=" + std::to_string(number) + "&pageSize=100&ab=G",
                       answer(status, std::move(body)));
  }

  std::unique_ptr<AbEnvironment> environment;
  std::unique_ptr<Ab> book;
  int logouts = 0;
  int maxPeers = 0;
  int cacheSaves = 0;
  QStringList toasts;
};

TEST(AbActionAnswer, OnlyAnEmptyOkAnswerIsSuccess) {
  struct Case {
    int status;
    const char* body;
    const char* error;
  };
  const Case cases[] = {
      {200, "", ""},
      {200, "{}", "{}"},
      {200, R"({"error":"no write permission"})", "no write permission"},
      {403, R"({"error":"no write permission"})", "no write permission"},
      {200, R"({"error":""})", R"({"error":""})"},
      {200, R"({"error":7})", "7"},
      {404, "", "HTTP 404"},
      {500, "boom", "HTTP 500, boom"},
      {500, "[1]", "HTTP 500, [1]"},
      {0, "", "HTTP 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    HttpResponse response;
    response.statusCode = c.status;
    response.body = QByteArray(c.body);
    EXPECT_EQ(jsonDecodeActionResp(response), QString::fromUtf8(c.error));
  }
}

TEST_F(AbBookTest, PeersAreReadPageByPage) {
  struct Case {
    const char* name;
    std::vector<std::string> pages;
    QStringList peers;
    std::size_t requests;
    bool initialized;
  };
  const Case cases[] = {
      {"total 250: three pages, a repeated ID keeps its place with the later data",
       {R"({"total":250,"data":[{"id":"a"},{"id":"b"}]})", R"({"total":9,"data":[{"id":"c"},{"id":"a","alias":"A"}]})",
        R"({"total":250,"data":[{"id":"d"}]})"},
       {u"a:A"_s, u"b"_s, u"c"_s, u"d"_s}, 3, true},
      {"total 100: one page", {R"({"total":100,"data":[{"id":"a"}]})"}, {u"a"_s}, 1, true},
      {"no total: one page, its data unread", {R"({"data":[{"id":"a"}]})"}, {}, 1, true},
      {"a page that adds nothing ends the paging", {R"({"total":5000,"data":[{"id":"a"}]})", R"({"total":5000})"},
       {u"a"_s}, 2, true},
      {"a failing second page keeps the first", {R"({"total":250,"data":[{"id":"a"}]})", R"({"error":"busy"})"},
       {u"a"_s}, 2, false},
      {"an item that is no object fails", {R"({"total":1,"data":[7]})"}, {}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 4; ++i) page(i + 1, i < int(c.pages.size()) ? c.pages[i] : R"({"total":1,"data":[]})");
    const auto before = targets("/api/ab/peers").size();
    finish(book->pullAb(false));
    EXPECT_EQ(ids(), c.peers);
    EXPECT_EQ(targets("/api/ab/peers").size() - before, c.requests);
    EXPECT_EQ(book->initialized, c.initialized);
    EXPECT_EQ(book->pullError.value().isEmpty(), c.initialized);
    // The tags are read whatever became of the peers; a repeated name keeps its place.
    EXPECT_EQ(book->tags(), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(book->tagColors().value(u"a"_s), 2u);
    EXPECT_NE(book->tagColors().value(u"b"_s), 0u);
  }
  EXPECT_EQ(logouts, 0);
}

TEST_F(AbBookTest, ARefusedTokenLogsOutEvenInAQuietPull) {
  page(1, R"({"error":"expired"})", 401);
  finish(book->pullAb(true));
  EXPECT_EQ(logouts, 1);
  EXPECT_TRUE(book->pullError.value().isEmpty());
  EXPECT_FALSE(book->initialized);

  page(1, R"({"total":0})");
  server.setReplyFor("/api/ab/tags/G", answer(500, "down"));
  finish(book->pullAb(false));
  EXPECT_EQ(book->pullError.value(), u"pull_ab_failed_tip: HTTP 500, down"_s);
  EXPECT_EQ(logouts, 1);
}

TEST_F(AbBookTest, TheLegacyBookReadsOneDocument) {
  LegacyAb legacy(*environment);
  struct Case {
    const char* name;
    Reply reply;
    int peers;
    QStringList tags;
    bool initialized;
    QString error;
  };
  const std::string document = R"({"data":"{\"tags\":[\"work\",\"home\"],\"peers\":[{\"id\":\"1\"},{\"id\":\"2\"},{\"id\":\"3\"}]}"})";
  const Case cases[] = {
      {"a document without colours", answer(200, document), 3, {u"work"_s, u"home"_s}, true, {}},
      {"an empty body changes nothing", answer(200, ""), 3, {u"work"_s, u"home"_s}, false, {}},
      {"null empties the book", answer(200, "NULL"), 0, {}, false, {}},
      {"an error", answer(200, R"({"error":"locked"})"), 0, {}, false, u"pull_ab_failed_tip: locked"_s},
      {"data that is no document", answer(200, R"({"data":"{"})"), 0, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.setReplyFor("/api/ab", c.reply);
    finish(legacy.pullAb(false));
    EXPECT_EQ(legacy.peers().size(), c.peers);
    EXPECT_EQ(legacy.tags(), c.tags);
    EXPECT_EQ(legacy.initialized, c.initialized);
    if (!c.error.isEmpty()) {
      EXPECT_EQ(legacy.pullError.value(), c.error);
    }
  }
  EXPECT_EQ(targets("/api/ab").size(), 5u);
  EXPECT_EQ(server.requests().back().method, "GET");
}

TEST_F(AbBookTest, DerivedTagColoursAvoidEachOther) {
  LegacyAb legacy(*environment);
  legacy.deserialize(AccountJson::parse(R"({"tags":["ab","ba","x"],"peers":[],"tag_colors":"{\"x\":4294198070}"})"));
  const auto colors = legacy.tagColors();
  EXPECT_EQ(colors.value(u"x"_s), 4294198070u);
  // "ab" and "ba" share the name's colour; the later one takes another.
  EXPECT_NE(colors.value(u"ab"_s), colors.value(u"ba"_s));
  EXPECT_NE(colors.value(u"ba"_s), colors.value(u"x"_s));
}

TEST_F(AbBookTest, EachEditSendsItsRequestsToTheBooksGuid) {
  struct Case {
    const char* name;
    std::function<QCoro::Task<bool>(Ab&)> edit;
    std::vector<std::string> sent;  // "METHOD target body"
    bool done;
  };
  const Case cases[] = {
      {"deletePeers", [](Ab& ab) { return ab.deletePeers({u"a"_s, u"b"_s}); }, {R"(DELETE /api/ab/peer/G ["a","b"])"}, true},
      {"changeTagForPeers", [](Ab& ab) { return ab.changeTagForPeers({u"a"_s, u"b"_s}, {u"t"_s}); },
       {R"(PUT /api/ab/peer/update/G {"id":"a","tags":["t"]})", R"(PUT /api/ab/peer/update/G {"id":"b","tags":["t"]})"},
       true},
      {"addTags", [](Ab& ab) { return ab.addTags({u"x"_s}, {{u"x"_s, 5u}}); },
       {R"(POST /api/ab/tag/add/G {"name":"x","color":5})"}, true},
      {"renameTag", [](Ab& ab) { return ab.renameTag(u"a"_s, u"c"_s); },
       {R"(PUT /api/ab/tag/rename/G {"old":"a","new":"c"})"}, true},
      {"setTagColor", [](Ab& ab) { return ab.setTagColor(u"a"_s, 7u); },
       {R"(PUT /api/ab/tag/update/G {"name":"a","color":7})"}, true},
      {"deleteTag", [](Ab& ab) { return ab.deleteTag(u"a"_s); }, {R"(DELETE /api/ab/tag/G ["a"])"}, true},
      {"changeAlias", [](Ab& ab) { return ab.changeAlias(u"a"_s, u"Lab"_s); },
       {R"(PUT /api/ab/peer/update/G {"id":"a","alias":"Lab"})"}, true},
      {"changeNote", [](Ab& ab) { return ab.changeNote(u"a"_s, u"n"_s); },
       {R"(PUT /api/ab/peer/update/G {"id":"a","note":"n"})"}, true},
      {"changeSharedPassword", [](Ab& ab) { return ab.changeSharedPassword(u"a"_s, u"pw"_s); },
       {R"(PUT /api/ab/peer/update/G {"id":"a","password":"pw"})"}, true},
      {"changePersonalHashPassword on a shared book", [](Ab& ab) { return ab.changePersonalHashPassword(u"a"_s, u"h"_s); },
       {}, false},
  };
  server.setReply(answer(200, ""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = server.requests().size();
    auto outcome = finish(c.edit(*book));
    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(*outcome->value, c.done);
    std::vector<std::string> sent;
    const auto requests = server.requests();
    for (std::size_t i = before; i < requests.size(); ++i) {
      sent.push_back(requests[i].method + " " + requests[i].target + " " + requests[i].body);
      EXPECT_EQ(requests[i].headers.count("Authorization"), 1u);
    }
    EXPECT_EQ(sent, c.sent);
  }
  EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(AbBookTest, ARefusedEditStopsAtItsItemAndShowsTheServersText) {
  server.setReplyFor("/api/ab/peer/update/G", answer(403, R"({"error":"no write permission"})"));
  auto outcome = finish(book->changeTagForPeers({u"a"_s, u"b"_s}, {u"t"_s}));
  ASSERT_TRUE(outcome->value);
  EXPECT_FALSE(*outcome->value);
  EXPECT_EQ(targets("/api/ab/peer/update/G").size(), 1u);
  EXPECT_EQ(toasts, QStringList{u"no write permission"_s});

  // A name the book has already is refused before any request.
  toasts.clear();
  book->setTags({u"job"_s, u"home"_s}, {});
  outcome = finish(book->renameTag(u"job"_s, u"home"_s));
  ASSERT_TRUE(outcome->value);
  EXPECT_FALSE(*outcome->value);
  EXPECT_TRUE(targets("/api/ab/tag/rename/G").empty());
  EXPECT_EQ(toasts, QStringList{u"Tag home already exists"_s});
}

TEST_F(AbBookTest, PasswordsGoOnlyToTheirKindOfBook) {
  AbProfile profile;
  profile.guid = u"P"_s;
  Ab personal(*environment, profile, true);
  Peer known;
  known.id = u"a"_s;
  personal.setPeers({known});
  server.setReply(answer(200, ""));
  const std::pair<std::function<QCoro::Task<bool>()>, bool> cases[] = {
      {[&] { return personal.changeSharedPassword(u"a"_s, u"pw"_s); }, false},
      {[&] { return personal.changePersonalHashPassword(u"zz"_s, u"h"_s); }, true},
  };
  for (const auto& [edit, done] : cases) {
    auto outcome = finish(edit());
    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(*outcome->value, done);
  }
  EXPECT_TRUE(server.requests().empty());
  auto outcome = finish(personal.changePersonalHashPassword(u"a"_s, u"h"_s));
  ASSERT_TRUE(outcome->value && *outcome->value);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests().back().body, R"({"id":"a","hash":"h"})");
}

TEST_F(AbBookTest, AddingSkipsKnownIdsDropsTheOtherKindsSecretAndStopsAtTheLimit) {
  Peer known;
  known.id = u"a"_s;
  book->setPeers({known});
  server.setReply(answer(200, ""));
  const auto peer = [](const char* id) {
    return AccountJson{{"id", id}, {"alias", ""}, {"tags", AccountJson::array()}, {"password", "pw"}, {"hash", "h"}};
  };
  auto outcome = finish(book->addPeers({peer("a"), peer("b")}));
  ASSERT_TRUE(outcome->value);
  EXPECT_EQ(*outcome->value, std::nullopt);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].target, "/api/ab/peer/add/G");
  EXPECT_EQ(server.requests()[0].body, R"({"id":"b","alias":"","tags":[],"password":"pw"})");

  maxPeers = 1;
  outcome = finish(book->addPeers({peer("c")}));
  ASSERT_TRUE(outcome->value);
  EXPECT_EQ(*outcome->value, std::optional<QString>(u"exceed_max_devices"_s));
  EXPECT_EQ(server.requests().size(), 1u);

  maxPeers = 0;
  server.setReplyFor("/api/ab/peer/add/G", answer(403, R"({"error":"no write permission"})"));
  outcome = finish(book->addPeers({peer("c"), peer("d")}));
  ASSERT_TRUE(outcome->value);
  EXPECT_EQ(*outcome->value, std::optional<QString>(u"no write permission"_s));
  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(AbBookTest, SyncFromRecentSendsOnlyWhatChanged) {
  struct Case {
    const char* name;
    bool personal;
    std::optional<bool> sameServer;
    const char* recentHost;
    std::string sent;  // empty: no request
    const char* hostAfter;
    int cacheSaves;
  };
  const Case cases[] = {
      {"shared book, new host", false, std::nullopt, "pc2", R"({"hostname":"pc2","id":"a"})", "pc2", 0},
      {"personal book adds the hash", true, std::nullopt, "pc2", R"({"hostname":"pc2","hash":"h2","id":"a"})", "pc2", 1},
      {"an empty host never clears", false, std::nullopt, "", "", "pc1", 0},
      {"same server syncs only the hash", true, true, "pc2", R"({"hash":"h2","id":"a"})", "pc1", 1},
  };
  server.setReply(answer(200, ""));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbProfile profile;
    profile.guid = u"G"_s;
    profile.name = u"Team"_s;
    Ab ab(*environment, profile, c.personal);
    Peer mine;
    mine.id = u"a"_s;
    mine.hostname = u"pc1"_s;
    mine.hash = u"h1"_s;
    mine.sameServer = c.sameServer;
    ab.setPeers({mine});
    Peer recent = mine;
    recent.hostname = QString::fromUtf8(c.recentHost);
    recent.hash = u"h2"_s;
    int notified = 0;
    QObject::connect(&ab, &BaseAb::peersChanged, [&] { ++notified; });
    const std::size_t before = server.requests().size();
    cacheSaves = 0;
    auto done = finish(ab.syncFromRecent({recent}));
    ASSERT_TRUE(done->done);
    const auto requests = server.requests();
    if (c.sent.empty()) {
      EXPECT_EQ(requests.size(), before);
    } else {
      ASSERT_EQ(requests.size(), before + 1);
      EXPECT_EQ(requests.back().method + " " + requests.back().target, "PUT /api/ab/peer/update/G");
      EXPECT_EQ(requests.back().body, c.sent);
      EXPECT_GE(notified, 1);
    }
    EXPECT_EQ(ab.peers()[0].hostname, QString::fromUtf8(c.hostAfter));
    EXPECT_EQ(cacheSaves, c.cacheSaves);
  }
}

}  // namespace
}  // namespace marovane::ui::testing
