// The model's edits of its books, through a book that records what it is asked: what reaches
// the book, what follows each edit, and the check for peers that come back after a deletion.

#include <gtest/gtest.h>

#include "account_models_fixture.h"
#include "libmarovane_test_controls.h"
#include "models/ab_model/ab_model.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A book that takes every edit and records it.
class RecordingAb : public BaseAb {
 public:
  RecordingAb(AbEnvironment& environment, QString name, QStringList tags) : BaseAb(environment), name_(std::move(name)) {
    setTags(std::move(tags), {{u"work"_s, 0xFF112233u}});
  }
  QString name() const override { return name_; }
  QCoro::Task<bool> pullAbImpl(bool quiet) override {
    calls << (quiet ? u"pull quiet"_s : u"pull"_s);
    co_return true;
  }
  QCoro::Task<std::optional<QString>> addPeers(std::vector<AccountJson> peers) override {
    for (const AccountJson& peer : peers) calls << u"add "_s + QString::fromStdString(peer.dump());
    co_return std::nullopt;
  }
  QCoro::Task<bool> deletePeers(QStringList ids) override {
    calls << u"delete "_s + ids.join(u',');
    co_return true;
  }
  QCoro::Task<bool> renameTag(QString oldName, QString newName) override {
    calls << u"rename "_s + oldName + u'>' + newName;
    co_return true;
  }
  QCoro::Task<bool> changePersonalHashPassword(QString id, QString hash) override {
    calls << u"hash "_s + id;
    co_return true;
  }
  QCoro::Task<bool> addTags(QStringList tags, QMap<QString, std::uint32_t> colors) override {
    calls << u"tags "_s + tags.join(u',') + (colors.isEmpty() ? QString() : u" with colours"_s);
    co_return true;
  }
  QCoro::Task<bool> changeAlias(QString id, QString alias) override {
    calls << u"alias "_s + id + u'=' + alias;
    co_return true;
  }
  QCoro::Task<bool> changeNote(QString id, QString note) override {
    calls << u"note "_s + id + u'=' + note;
    co_return true;
  }
  QCoro::Task<bool> changeSharedPassword(QString id, QString password) override {
    calls << u"password "_s + id + (password.isEmpty() ? u" removed"_s : QString());
    co_return false;
  }
  bool canWrite() const override { return true; }

  QStringList calls;

 private:
  QString name_;
};

class AbEditsTest : public AccountModelsTest {
 protected:
  void SetUp() override {
    AccountModelsTest::SetUp();
    model = std::make_unique<AbModel>(context->platformFFI(), clock, *user);
    AbModelView view;
    view.showToast = [this](const QString& text, AbModelView::Tone tone) {
      toasts << (tone == AbModelView::Tone::info ? u"info "_s : u"error "_s) + text;
    };
    model->setView(std::move(view));
  }
  void TearDown() override {
    model.reset();
    AccountModelsTest::TearDown();
  }
  std::shared_ptr<RecordingAb> put(const QString& name) {
    auto book = std::make_shared<RecordingAb>(model->environment(), name, QStringList{u"work"_s, u"home"_s});
    model->putBook(name, book);
    return book;
  }

  std::unique_ptr<AbModel> model;
  QStringList toasts;
};

TEST_F(AbEditsTest, AddingPeersKeepsOnlyTheTagsTheBookHas) {
  auto team = put(u"Team"_s);
  auto result = finish(model->addPeersTo({AccountJson::parse(R"({"id":"1","tags":["work","gone"]})"),
                                          AccountJson::parse(R"({"id":"2","tags":"work"})")},
                                         u"Team"_s));
  ASSERT_TRUE(result->value);
  EXPECT_FALSE(result->value->has_value());
  EXPECT_EQ(team->calls, (QStringList{u"add {\"id\":\"1\",\"tags\":[\"work\"]}"_s, u"add {\"id\":\"2\"}"_s,
                                      u"pull quiet"_s}));
  EXPECT_TRUE(model->syncAllFromRecent());
  EXPECT_EQ(journalCalls("main_save_ab").size(), 1u);

  result = finish(model->addPeersTo({AccountJson::parse(R"({"id":"3"})")}, u"Nowhere"_s));
  EXPECT_EQ(result->value->value_or(QString()), u"no such addressbook: Nowhere"_s);
  EXPECT_EQ(team->calls.size(), 3);
}

TEST_F(AbEditsTest, AHashGoesToThePersonalBookElseTheLegacyOne) {
  auto result = finish(model->changePersonalHashPassword(u"1"_s, u"h"_s));
  EXPECT_FALSE(*result->value);
  EXPECT_EQ(journalCalls("main_save_ab").size(), 1u) << "the cache is saved in every case";

  auto legacy = put(u"Legacy address book"_s);
  EXPECT_TRUE(*finish(model->changePersonalHashPassword(u"1"_s, u"h"_s))->value);
  EXPECT_EQ(legacy->calls, QStringList{u"hash 1"_s}) << "the legacy book is not pulled again";

  auto personal = put(u"My address book"_s);
  finish(model->changePersonalHashPassword(u"1"_s, u"h"_s));
  EXPECT_EQ(personal->calls, (QStringList{u"hash 1"_s, u"pull quiet"_s}));
  EXPECT_EQ(legacy->calls.size(), 1);
}

TEST_F(AbEditsTest, RenamingATagRenamesItsSelection) {
  auto team = put(u"Team"_s);
  run(model->setCurrentName(u"Team"_s));
  team->setSelectedTags({u"work"_s, u"home"_s});
  finish(model->renameTag(u"work"_s, u"job"_s));
  EXPECT_EQ(team->selectedTags(), (QStringList{u"job"_s, u"home"_s}));
  EXPECT_TRUE(team->calls.contains(u"rename work>job"_s));
}

TEST_F(AbEditsTest, ADeletedPeerStillAmongTheRecentOnesIsReported) {
  struct Case {
    const char* name;
    bool legacy;
    const char* sync;
    bool reported;
  };
  const Case cases[] = {
      {"legacy personal book with the sync on", true, "Y", true},
      {"the sync off", true, "", false},
      {"not a legacy server", false, "Y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toasts.clear();
    model = std::make_unique<AbModel>(context->platformFFI(), clock, *user);
    AbModelView view;
    view.showToast = [this](const QString& text, AbModelView::Tone) { toasts << text; };
    model->setView(std::move(view));
    auto book = put(c.legacy ? u"Legacy address book"_s : u"My address book"_s);
    model->legacyMode.set(c.legacy);
    run(model->setCurrentName(book->name()));
    run(bridge.mainSetLocalOption(u"sync-ab-with-recent-sessions"_s, u"Y"_s));
    run(model->syncFromRecent());  // takes the first full sync
    ASSERT_FALSE(model->syncAllFromRecent());
    run(bridge.mainSetLocalOption(u"sync-ab-with-recent-sessions"_s, QString::fromLatin1(c.sync)));
    mvtest_reset();
    queueAnswer("main_peer_exists", false);
    queueAnswer("main_peer_exists", true);
    EXPECT_TRUE(*finish(model->deletePeers({u"1"_s, u"2"_s, u"3"_s}))->value);
    time.advance(1900ms);
    settleAll();
    EXPECT_TRUE(journalCalls("main_peer_exists").empty()) << "the check waits 2 s";
    time.advance(200ms);
    settleAll();
    pumpUntil([&] { return !toasts.isEmpty(); }, std::chrono::milliseconds(c.reported ? 2000 : 50));
    EXPECT_EQ(toasts.size(), c.reported ? 1 : 0);
    EXPECT_EQ(journalCalls("main_peer_exists").size(), c.reported ? 2u : 0u) << "it stops at the first found";
    EXPECT_EQ(model->syncAllFromRecent(), c.reported);
  }
}

TEST_F(AbEditsTest, TagColoursAndWritableBooks) {
  auto team = put(u"Team"_s);
  run(model->setCurrentName(u"Team"_s));
  EXPECT_EQ(model->getCurrentAbTagColor(u"Untagged"_s), 0xFF007459u);
  EXPECT_EQ(model->getCurrentAbTagColor(u"work"_s), 0xFF112233u);
  EXPECT_NE(model->getCurrentAbTagColor(u"other"_s), 0xFF112233u);
  EXPECT_EQ(model->translatedName(u"Team"_s), u"Team"_s);

  AbProfile readOnly;
  readOnly.guid = u"R"_s;
  readOnly.name = u"Read"_s;
  readOnly.rule = share_rule::kRead;
  readOnly.info = AccountJson::parse(R"({"password":"shared-pw"})");
  model->putBook(u"Read"_s, std::make_shared<Ab>(model->environment(), readOnly, false));
  EXPECT_EQ(model->addressBooksCanWrite(), QStringList{u"Team"_s});
  finish(model->setCurrentName(u"Read"_s));
  EXPECT_EQ(model->getdefaultSharedPassword().value_or(QString()), u"shared-pw"_s);
}

TEST_F(AbEditsTest, EachOperationReachesTheBookThenItsFollowUps) {
  struct Case {
    const char* name;
    std::function<QCoro::Task<bool>(AbModel&)> operation;
    bool result;
    QStringList calls;
    std::size_t cacheSaves;
    int peerNotices;
  };
  const Case cases[] = {
      {"addTags drops every Untagged", [](AbModel& m) { return m.addTags({u"Untagged"_s, u"x"_s, u"Untagged"_s}); }, true,
       {u"tags x"_s, u"pull quiet"_s}, 1, 0},
      {"changeAlias", [](AbModel& m) { return m.changeAlias(u"1"_s, u"Lab"_s); }, true,
       {u"alias 1=Lab"_s, u"pull quiet"_s}, 1, 1},
      {"changeNote saves no cache", [](AbModel& m) { return m.changeNote(u"1"_s, u"n"_s); }, true,
       {u"note 1=n"_s, u"pull quiet"_s}, 0, 1},
      {"changeSharedPassword of a named book", [](AbModel& m) { return m.changeSharedPassword(u"Team"_s, u"1"_s, u""_s); },
       false, {u"password 1 removed"_s, u"pull quiet"_s}, 0, 0},
      {"changeSharedPassword of an unknown book", [](AbModel& m) { return m.changeSharedPassword(u"Nowhere"_s, u"1"_s, u"pw"_s); },
       false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = std::make_unique<AbModel>(context->platformFFI(), clock, *user);
    put(u"My address book"_s);
    auto team = put(u"Team"_s);
    run(model->setCurrentName(u"Team"_s));
    team->calls.clear();
    int notices = 0;
    QObject::connect(team.get(), &BaseAb::peersChanged, [&notices] { ++notices; });
    mvtest_reset();
    const auto result = finish(c.operation(*model));
    ASSERT_TRUE(result->value);
    EXPECT_EQ(*result->value, c.result);
    EXPECT_EQ(team->calls, c.calls);
    EXPECT_EQ(journalCalls("main_save_ab").size(), c.cacheSaves);
    EXPECT_EQ(notices, c.peerNotices);
  }
}

TEST_F(AbEditsTest, AddingOneIdToTheCurrentBook) {
  auto personal = put(u"My address book"_s);
  personal->setPeers({Peer::withId(u"111"_s)});
  run(model->setCurrentName(u"My address book"_s));
  struct Case {
    const char* name;
    QString id, password, note;
    QStringList tags;
    std::optional<QString> result;
    QStringList calls;
  };
  const Case cases[] = {
      {"an ID the book holds is refused by its stored name", u"111"_s, u"pw"_s, {}, {u"work"_s},
       u"111 already exists in address book My address book"_s, {}},
      {"no password and no note: only id, alias and tags", u"222"_s, {}, {}, {u"work"_s, u"nope"_s}, std::nullopt,
       {u"add {\"id\":\"222\",\"alias\":\"Lab\",\"tags\":[\"work\"]}"_s, u"pull quiet"_s}},
      {"a password and a note are sent when given", u"333"_s, u"pw"_s, u"n"_s, {}, std::nullopt,
       {u"add {\"id\":\"333\",\"alias\":\"Lab\",\"password\":\"pw\",\"note\":\"n\",\"tags\":[]}"_s,
        u"pull quiet"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    personal->calls.clear();
    const auto result = finish(model->addIdToCurrent(c.id, u"Lab"_s, c.password, c.tags, c.note));
    ASSERT_TRUE(result->value);
    EXPECT_EQ(*result->value, c.result);
    EXPECT_EQ(personal->calls, c.calls);
  }
}

TEST_F(AbEditsTest, OnlyABookOfThePerBookApiIsEverFull) {
  int limit = 1;
  model->environment().maxPeerOneAb = [&limit] { return limit; };
  AbProfile shared;
  shared.guid = u"G"_s;
  shared.name = u"Team"_s;
  shared.rule = share_rule::kReadWrite;
  auto team = std::make_shared<Ab>(model->environment(), shared, false);
  team->setPeers({Peer::withId(u"1"_s)});
  model->putBook(u"Team"_s, team);
  auto legacy = put(u"Legacy address book"_s);
  legacy->setPeers({Peer::withId(u"1"_s), Peer::withId(u"2"_s)});
  struct Case {
    const char* name;
    QString current;
    int limit;
    bool full;
  };
  const Case cases[] = {
      {"the placeholder book", u""_s, 1, false},
      {"the legacy book", u"Legacy address book"_s, 1, false},
      {"a shared book without a limit", u"Team"_s, 0, false},
      {"a shared book at its limit", u"Team"_s, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toasts.clear();
    limit = c.limit;
    model->currentName.set(c.current);
    EXPECT_EQ(model->isCurrentAbFull(), c.full);
    EXPECT_EQ(toasts, c.full ? QStringList{u"error "_s + translated("exceed_max_devices")} : QStringList());
  }
}

TEST_F(AbEditsTest, QueriesAboutAPeer) {
  Peer tagged = Peer::withId(u"1"_s);
  tagged.tags = {u"work"_s};
  tagged.note = u"n"_s;
  put(u"My address book"_s)->setPeers({Peer::withId(u"1"_s)});
  put(u"Team"_s)->setPeers({tagged});
  put(u"Other"_s)->setPeers({Peer::withId(u"2"_s)});
  run(model->setCurrentName(u"Team"_s));
  EXPECT_EQ(model->idExistIn(u"1"_s), (QStringList{u"My address book"_s, u"Team"_s}));
  EXPECT_TRUE(model->idContainByCurrent(u"1"_s));
  EXPECT_FALSE(model->idContainByCurrent(u"2"_s));
  EXPECT_EQ(model->getPeerTags(u"1"_s), QStringList{u"work"_s});
  EXPECT_EQ(model->getPeerNote(u"1"_s), u"n"_s);
  QStringList unknown = model->getPeerTags(u"9"_s);
  EXPECT_TRUE(unknown.isEmpty());
  unknown.append(u"x"_s);
  EXPECT_TRUE(model->getPeerTags(u"9"_s).isEmpty()) << "a fresh list each time, shared with no peer";
  EXPECT_EQ(model->getPeerNote(u"9"_s), QString());
  EXPECT_EQ(model->find(u"1"_s).value_or(Peer()).note, u"n"_s);
  EXPECT_FALSE(model->find(u"9"_s));
  EXPECT_EQ(model->addressBookNames(), (QStringList{u"My address book"_s, u"Team"_s, u"Other"_s}));

  model->current().setSelectedTags({u"work"_s});
  model->listPullError.set(u"list"_s);
  model->current().pullError.set(u"book"_s);
  model->unsetSelectedTags();
  model->clearPullErrors();
  EXPECT_TRUE(model->current().selectedTags().isEmpty());
  EXPECT_TRUE(model->abPullError().isEmpty());
}

TEST_F(AbEditsTest, TheSyncSwitchIsStoredAndTheNextTickSyncsEverything) {
  struct Case {
    bool on;
    bool customClient;
    const char* stored;
  };
  const Case cases[] = {{true, false, "Y"}, {false, false, ""}, {false, true, "N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.on ? "on" : "off") + (c.customClient ? " in a custom client" : ""));
    run(bridge.mainSetLocalOption(u"sync-ab-with-recent-sessions"_s, u"Y"_s));
    run(model->syncFromRecent());  // takes the full sync
    ASSERT_FALSE(model->syncAllFromRecent());
    mvtest_reset();
    if (c.customClient) queueAnswer("is_custom_client", true);
    finish(model->setShouldAsync(c.on));
    EXPECT_EQ(local("sync-ab-with-recent-sessions"), QString::fromLatin1(c.stored));
    EXPECT_TRUE(model->syncAllFromRecent());
  }
}

TEST_F(AbEditsTest, TheAllPeersLoaderListensToBothModels) {
  int calls = 0;
  model->addPeerUpdateListener([&calls] { ++calls; });
  model->addPeerUpdateListener(u"AllPeersLoader"_s, [&calls] { calls += 10; });
  put(u"Team"_s);
  finish(model->deletePeers({u"1"_s}));
  EXPECT_EQ(calls, 10) << "one listener under the loader's name, the later replacing the earlier";
  model->removePeerUpdateListener();
  finish(model->deletePeers({u"1"_s}));
  EXPECT_EQ(calls, 10);
}

}  // namespace
}  // namespace marovane::ui::testing
