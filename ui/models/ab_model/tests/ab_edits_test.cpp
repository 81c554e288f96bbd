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

}  // namespace
}  // namespace marovane::ui::testing
