// The legacy book's edits against a scripted account server: each changes the local lists and
// writes the whole document; overlapping writes go one at a time, the last edit last; and the
// placeholder book's answers.

#include <gtest/gtest.h>

#include <QSet>

#include "account_models_fixture.h"
#include "models/ab_model/ab_kinds.h"
#include "models/ab_model/ab_model.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class LegacyAbTest : public AccountModelsTest {
 protected:
  void SetUp() override {
    AccountModelsTest::SetUp();
    environment = std::make_unique<AbEnvironment>(AbEnvironment{
        context->platformFFI(), clock, [](const QString& text) { return text; }, [] {}, [] { return 0; },
        [this](const QString& text) { toasts.append(u"error "_s + text); }, [] { return kLegacyAbName; }, [] {}});
    book = std::make_unique<LegacyAb>(*environment, hooks());
    server.setReplyFor("/api/ab", answer(200, ""));
  }
  void TearDown() override {
    book.reset();
    environment.reset();
    AccountModelsTest::TearDown();
  }
  LegacyAbHooks hooks() {
    LegacyAbHooks made;
    made.loggedIn = [this] { return user->isLogin(); };
    made.groupPeers = [this] { return groupPeers; };
    made.showToast = [this](const QString& text) { toasts.append(u"info "_s + text); };
    made.refreshTab = [this] { ++refreshes; };
    return made;
  }
  // Two peers and two tags, "work" coloured.
  void fill() {
    book->deserialize(AccountJson::parse(
        R"({"tags":["work","home"],"peers":[{"id":"1","alias":"one","tags":["work","home"],"hash":"h1"},{"id":"2","tags":["work"]}],)"
        R"("tag_colors":"{\"work\":5,\"home\":6}"})"));
    book->setSelectedTags({u"work"_s, u"home"_s});
  }
  // The book in one line: tags with colours, selected tags, then each peer.
  QString shown() const {
    QStringList parts;
    for (const QString& tag : book->tags()) parts << tag + u':' + QString::number(book->tagColors().value(tag));
    QString line = parts.join(u',') + u" sel=" + book->selectedTags().join(u',');
    for (const Peer& peer : book->peers()) {
      line += u" | " + peer.id + u'[' + peer.tags.join(u',') + u']';
      if (!peer.alias.isEmpty()) line += u" a=" + peer.alias;
      if (!peer.hash.isEmpty()) line += u" h=" + peer.hash;
    }
    return line;
  }
  std::vector<LoopbackHttpServer::Request> pushes() const {
    std::vector<LoopbackHttpServer::Request> found;
    for (const auto& request : server.requests()) {
      if (request.target == "/api/ab" && request.method == "POST") found.push_back(request);
    }
    return found;
  }
  // The document a write carried.
  static AccountJson documentOf(const LoopbackHttpServer::Request& request) {
    return AccountJson::parse(AccountJson::parse(request.body).at("data").get<std::string>());
  }

  std::unique_ptr<AbEnvironment> environment;
  std::unique_ptr<LegacyAb> book;
  QList<Peer> groupPeers;
  QStringList toasts;
  int refreshes = 0;
};

TEST_F(LegacyAbTest, EachEditChangesTheBookAndWritesItWhole) {
  const QString before = u"work:5,home:6 sel=work,home | 1[work,home] a=one h=h1 | 2[work]"_s;
  struct Case {
    const char* name;
    std::function<QCoro::Task<bool>(LegacyAb&)> edit;
    bool done;
    QString after;  // what differs from `before`, as `shown` gives it; empty: unchanged
    int writes;
    QStringList toasts;
  };
  const QStringList succeeded{u"info Successful"_s};
  const Case cases[] = {
      {"deletePeers", [](LegacyAb& ab) { return ab.deletePeers({u"2"_s, u"9"_s}); }, true,
       u"work:5,home:6 sel=work,home | 1[work,home] a=one h=h1"_s, 1, succeeded},
      {"changeTagForPeers", [](LegacyAb& ab) { return ab.changeTagForPeers({u"1"_s, u"2"_s}, {u"home"_s}); }, true,
       u"work:5,home:6 sel=work,home | 1[home] a=one h=h1 | 2[home]"_s, 1, succeeded},
      {"addTags ignores the given colours and keeps a known name once",
       [](LegacyAb& ab) { return ab.addTags({u"work"_s, u"red"_s}, {{u"red"_s, 1u}}); }, true,
       u"work:5,home:6,red:4294198070 sel=work,home | 1[work,home] a=one h=h1 | 2[work]"_s, 1, succeeded},
      {"renameTag moves the colour and every peer's tag", [](LegacyAb& ab) { return ab.renameTag(u"work"_s, u"job"_s); },
       true, u"job:5,home:6 sel=work,home | 1[job,home] a=one h=h1 | 2[job]"_s, 1, succeeded},
      {"renameTag to a name the book has", [](LegacyAb& ab) { return ab.renameTag(u"work"_s, u"home"_s); }, false, {}, 0,
       {u"error Tag home already exists"_s}},
      {"setTagColor", [](LegacyAb& ab) { return ab.setTagColor(u"home"_s, 7u); }, true,
       u"work:5,home:7 sel=work,home | 1[work,home] a=one h=h1 | 2[work]"_s, 1, succeeded},
      {"setTagColor of an unknown tag still writes", [](LegacyAb& ab) { return ab.setTagColor(u"nope"_s, 7u); }, true, {},
       1, succeeded},
      {"deleteTag", [](LegacyAb& ab) { return ab.deleteTag(u"work"_s); }, true, u"home:6 sel=home | 1[home] a=one h=h1 | 2[]"_s,
       1, succeeded},
      {"changeAlias", [](LegacyAb& ab) { return ab.changeAlias(u"2"_s, u"Lab"_s); }, true,
       u"work:5,home:6 sel=work,home | 1[work,home] a=one h=h1 | 2[work] a=Lab"_s, 1, succeeded},
      {"changeAlias of an unknown peer", [](LegacyAb& ab) { return ab.changeAlias(u"9"_s, u"Lab"_s); }, false, {}, 0, {}},
      {"a new hash writes without a toast", [](LegacyAb& ab) { return ab.changePersonalHashPassword(u"1"_s, u"h2"_s); },
       true, u"work:5,home:6 sel=work,home | 1[work,home] a=one h=h2 | 2[work]"_s, 1, {}},
      {"the same hash", [](LegacyAb& ab) { return ab.changePersonalHashPassword(u"1"_s, u"h1"_s); }, true, {}, 0, {}},
      {"a hash for an unknown peer", [](LegacyAb& ab) { return ab.changePersonalHashPassword(u"9"_s, u"h"_s); }, true, {},
       0, {}},
      {"notes have no legacy form", [](LegacyAb& ab) { return ab.changeNote(u"1"_s, u"n"_s); }, false, {}, 0, {}},
      {"nor have shared passwords", [](LegacyAb& ab) { return ab.changeSharedPassword(u"1"_s, u"pw"_s); }, false, {}, 0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill();
    ASSERT_EQ(shown(), before);
    toasts.clear();
    const std::size_t writesBefore = pushes().size();
    auto outcome = finish(c.edit(*book));
    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(*outcome->value, c.done);
    EXPECT_EQ(shown(), c.after.isEmpty() ? before : c.after);
    ASSERT_EQ(pushes().size() - writesBefore, std::size_t(c.writes));
    if (c.writes > 0) {
      // What was written is the book as it now stands.
      const AccountJson written = documentOf(pushes().back());
      EXPECT_EQ(written, book->serialize());
    }
    EXPECT_EQ(toasts, c.toasts);
  }
}

TEST_F(LegacyAbTest, TheWriteBodyCarriesTheDocumentAsTextInsideData) {
  book->setTags({u"work"_s}, {{u"work"_s, 4278190335u}});
  auto outcome = finish(book->pushAb());
  ASSERT_TRUE(outcome->value && *outcome->value);
  ASSERT_EQ(pushes().size(), 1u);
  const auto request = pushes().back();
  EXPECT_EQ(request.body, R"({"data":"{\"tags\":[\"work\"],\"peers\":[],\"tag_colors\":\"{\\\"work\\\":4278190335}\"}"})");
  EXPECT_EQ(request.headers.at("Content-Type"), "application/json");
  EXPECT_EQ(request.headers.at("Authorization"), "Bearer tok");

  // A peer is written with its hash and names, never a shared password.
  Peer peer;
  peer.id = u"1"_s;
  peer.hash = u"h"_s;
  peer.password = u"pw"_s;
  peer.note = u"n"_s;
  book->setPeers({peer});
  finish(book->pushAb());
  EXPECT_EQ(documentOf(pushes().back()).at("peers").dump(),
            R"([{"id":"1","username":"","hostname":"","platform":"","alias":"","tags":[],"hash":"h"}])");
}

TEST_F(LegacyAbTest, TheServersAnswerDecidesTheWrite) {
  struct Case {
    const char* name;
    Reply reply;
    bool toastIfFail;
    bool done;
    QString error;
    QStringList toasts;
  };
  const Case cases[] = {
      {"200, empty", answer(200, ""), true, true, {}, {u"info Successful"_s}},
      {"200, null in any case", answer(200, "Null"), true, true, {}, {u"info Successful"_s}},
      {"200, an object without error", answer(200, "{}"), true, true, {}, {u"info Successful"_s}},
      {"an error member", answer(200, R"({"error":"locked"})"), true, false, u"push_ab_failed_tip: locked"_s,
       {u"error push_ab_failed_tip: locked"_s}},
      {"an empty error member still fails", answer(200, R"({"error":""})"), true, false, u"push_ab_failed_tip: "_s,
       {u"error push_ab_failed_tip: "_s}},
      {"another status", answer(500, "{}"), true, false, u"push_ab_failed_tip: HTTP 500"_s,
       {u"error push_ab_failed_tip: HTTP 500"_s}},
      {"a text that is no JSON", answer(502, "bad gateway"), false, false, u"push_ab_failed_tip: HTTP 502, bad gateway"_s,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.setReplyFor("/api/ab", c.reply);
    book->pushError.set(u"old"_s);
    toasts.clear();
    auto outcome = finish(book->pushAb(c.toastIfFail, true));
    ASSERT_TRUE(outcome->value);
    EXPECT_EQ(*outcome->value, c.done);
    EXPECT_EQ(book->pushError.value(), c.error);
    EXPECT_EQ(toasts, c.toasts);
  }

  // Nobody logged in: refused at once, without a request, a toast or a new error.
  user->userName.set(QString());
  const std::size_t writes = pushes().size();
  toasts.clear();
  auto outcome = finish(book->pushAb());
  ASSERT_TRUE(outcome->value);
  EXPECT_FALSE(*outcome->value);
  EXPECT_EQ(pushes().size(), writes);
  EXPECT_TRUE(toasts.isEmpty());
  EXPECT_EQ(book->pushError.value(), u"push_ab_failed_tip: HTTP 502, bad gateway"_s);
}

TEST_F(LegacyAbTest, AWriteAskedWhileOneRunsWaitsAndSendsTheLaterDocument) {
  fill();
  Reply held;
  held.silent = true;
  server.setReplyFor("/api/ab", held);
  auto alias = settle(book->changeAlias(u"1"_s, u"Lab"_s));
  ASSERT_TRUE(until([&] { return pushes().size() == 1; }));
  auto color = settle(book->setTagColor(u"home"_s, 9u));
  auto third = settle(book->changeAlias(u"2"_s, u"Two"_s));
  // However long the first write takes, the others do not overtake it.
  for (int i = 0; i < 20; ++i) settleAll();
  EXPECT_EQ(pushes().size(), 1u);
  EXPECT_FALSE(alias->done || color->done || third->done);
  EXPECT_TRUE(book->pushing());

  server.setReplyFor("/api/ab", answer(200, ""));
  server.answerHeld(answer(200, ""));
  ASSERT_TRUE(until([&] { return alias->done && color->done && third->done; }));
  EXPECT_TRUE(*alias->value && *color->value && *third->value);
  EXPECT_FALSE(book->pushing());
  const auto written = pushes();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(documentOf(written[0]).at("peers")[0].at("alias"), "Lab");
  EXPECT_EQ(documentOf(written[0]).at("tag_colors"), R"({"home":6,"work":5})") << "the first write is the first edit's";
  // The writes that waited carry every edit made until they were sent.
  for (std::size_t i = 1; i < written.size(); ++i) {
    const AccountJson document = documentOf(written[i]);
    EXPECT_EQ(document.at("peers")[0].at("alias"), "Lab");
    EXPECT_EQ(document.at("tag_colors"), R"({"home":9,"work":5})");
    EXPECT_EQ(document.at("peers")[1].at("alias"), "Two");
  }
}

TEST_F(LegacyAbTest, AddingMergesIntoKnownPeersAndKeepsNoPasswords) {
  fill();
  Peer grouped = Peer::withId(u"2"_s);
  grouped.username = u"g-user"_s;
  grouped.hostname = u"g-host"_s;
  grouped.platform = u"Linux"_s;
  groupPeers = {grouped};
  auto outcome = finish(book->addPeers(
      {AccountJson::parse(R"({"id":"2","alias":"other","hash":"h2","hostname":"pc2","password":"pw"})"),
       AccountJson::parse(R"({"id":"3","alias":"three","tags":["work"],"password":"pw"})")}));
  ASSERT_TRUE(outcome->value);
  EXPECT_EQ(*outcome->value, std::nullopt);
  ASSERT_EQ(book->peers().size(), 3);
  const Peer& merged = book->peers()[1];
  EXPECT_EQ(merged.alias, u"other"_s) << "an empty alias takes the added one";
  EXPECT_EQ(merged.hash, u"h2"_s);
  EXPECT_EQ(merged.hostname, u"pc2"_s) << "the added host name comes before the group's";
  EXPECT_EQ(merged.username, u"g-user"_s);
  EXPECT_EQ(merged.platform, u"Linux"_s);
  EXPECT_TRUE(merged.password.isEmpty());
  EXPECT_EQ(book->peers()[2].alias, u"three"_s);
  EXPECT_TRUE(book->peers()[2].password.isEmpty());
  ASSERT_EQ(pushes().size(), 1u);
  EXPECT_EQ(pushes().back().body.find("pw"), std::string::npos);

  server.setReplyFor("/api/ab", answer(403, R"({"error":"no write permission"})"));
  outcome = finish(book->addPeers({AccountJson::parse(R"({"id":"4"})")}));
  ASSERT_TRUE(outcome->value);
  EXPECT_EQ(*outcome->value, std::optional<QString>(u"Failed to push to server"_s));
  EXPECT_EQ(book->peers().size(), 4) << "the book keeps the edit the server did not take";
}

TEST(LegacyAbMerge, TheTargetKeepsItsAliasAndTakesWhatTheSourceHas) {
  struct Case {
    const char* sourceAlias;
    const char* sourceHost;
    const char* targetAlias;
    const char* alias;
    const char* host;
  };
  const Case cases[] = {
      {"theirs", "", "mine", "mine", "pc1"},
      {"theirs", "pc2", "", "theirs", "pc2"},
      {"", "", "", "", "pc1"},
  };
  for (const Case& c : cases) {
    Peer source = Peer::withId(u"1"_s);
    source.alias = QString::fromUtf8(c.sourceAlias);
    source.hostname = QString::fromUtf8(c.sourceHost);
    Peer target = Peer::withId(u"1"_s);
    target.alias = QString::fromUtf8(c.targetAlias);
    target.hostname = u"pc1"_s;
    LegacyAb::merge(source, target);
    EXPECT_EQ(target.alias, QString::fromUtf8(c.alias));
    EXPECT_EQ(target.hostname, QString::fromUtf8(c.host));
  }
}

TEST_F(LegacyAbTest, SyncFromRecentWritesOnlyAChangeAndNeverReadsAgain) {
  struct Case {
    const char* name;
    Peer recent;
    int writes;
    int peers;
  };
  Peer same = Peer::withId(u"1"_s);
  same.alias = u"one"_s;
  Peer renamed = Peer::withId(u"1"_s);
  renamed.hostname = u"pc9"_s;
  renamed.alias = u"other"_s;
  Peer unknown = Peer::withId(u"7"_s);
  unknown.hostname = u"pc7"_s;
  const Case cases[] = {
      {"nothing new, the alias known", same, 0, 2},
      {"a new host name", renamed, 1, 2},
      {"a peer the book lacks is appended", unknown, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill();
    toasts.clear();
    refreshes = 0;
    const std::size_t requests = server.requests().size();
    auto done = finish(book->syncFromRecent({c.recent}));
    ASSERT_TRUE(done->done);
    EXPECT_EQ(server.requests().size() - requests, std::size_t(c.writes)) << "only writes, never a read";
    EXPECT_EQ(book->peers().size(), c.peers);
    EXPECT_EQ(refreshes, c.writes);
    EXPECT_TRUE(toasts.isEmpty());
  }
  EXPECT_EQ(book->peers()[0].alias, u"one"_s);
}

TEST_F(LegacyAbTest, ADocumentWithoutColoursGivesEveryTagItsOwnColour) {
  AccountJson tags = AccountJson::array();
  for (int i = 0; i < 12; ++i) tags.push_back("tag" + std::to_string(i));
  book->deserialize(AccountJson{{"tags", tags}, {"peers", AccountJson::array()}});
  QSet<std::uint32_t> colors;
  for (std::uint32_t color : book->tagColors()) colors.insert(color);
  EXPECT_EQ(colors.size(), 12) << "no two alike while the palette lasts";
}

TEST_F(LegacyAbTest, TheModelsLegacyBookToastsAndIsNotReadAgainAfterAnEdit) {
  AbModel model(context->platformFFI(), clock, *user);
  QStringList shownToasts;
  AbModelView view;
  view.showToast = [&](const QString& text, AbModelView::Tone tone) {
    shownToasts << (tone == AbModelView::Tone::info ? u"info "_s : u"error "_s) + text;
  };
  model.setView(std::move(view));
  auto legacy = std::make_shared<LegacyAb>(model.environment(), model.legacyHooks());
  legacy->deserialize(AccountJson::parse(R"({"tags":["work"],"peers":[{"id":"1"}]})"));
  model.putBook(kLegacyAbName, legacy);
  model.legacyMode.set(true);
  model.currentName.set(kLegacyAbName);
  auto outcome = finish(model.changeTagForPeers({u"1"_s}, {u"work"_s}));
  ASSERT_TRUE(outcome->value && *outcome->value);
  EXPECT_EQ(pushes().size(), 1u);
  EXPECT_TRUE(targets("/api/ab").size() == 1u) << "no read after the write";
  EXPECT_EQ(shownToasts, QStringList{translated("Successful").prepend(u"info "_s)});
}

TEST_F(LegacyAbTest, ThePlaceholderBookReachesNoServer) {
  DummyAb dummy(*environment);
  EXPECT_EQ(dummy.name(), u"dummpy"_s);
  EXPECT_FALSE(*finish(dummy.pullAbImpl(false))->value);
  EXPECT_EQ(*finish(dummy.addPeers({AccountJson{{"id", "1"}}}))->value, std::optional<QString>(u"dummpy"_s));
  EXPECT_FALSE(*finish(dummy.changeTagForPeers({u"1"_s}, {u"t"_s}))->value);
  EXPECT_FALSE(*finish(dummy.deletePeers({u"1"_s}))->value);
  EXPECT_FALSE(*finish(dummy.renameTag(u"a"_s, u"b"_s))->value);
  EXPECT_TRUE(finish(dummy.syncFromRecent({Peer::withId(u"1"_s)}))->done);
  EXPECT_FALSE(dummy.canWrite());
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace marovane::ui::testing
