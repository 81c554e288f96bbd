// The address-book cache through the core and the sync from recent sessions on the model's
// timer.

#include <gtest/gtest.h>

#include "account_models_fixture.h"
#include "libmarovane_test_controls.h"
#include "models/ab_model/ab_model.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

class AbCacheTest : public AccountModelsTest {
 protected:
  void SetUp() override {
    AccountModelsTest::SetUp();
    model = std::make_unique<AbModel>(context->platformFFI(), clock, *user);
    server.setReplyFor("/api/ab/personal", answer(200, R"({"guid":"P"})"));
    server.setReplyFor("/api/ab/settings", answer(200, R"({"max_peer_one_ab":0})"));
    server.setReplyFor("/api/ab/shared/profiles",
                       answer(200, R"({"total":2,"data":[{"guid":"T","name":"Team","rule":2},{"guid":"R","name":"Read","rule":1}]})"));
    server.setReplyFor("/api/ab/peers", answer(200, R"({"total":1,"data":[{"id":"1","hash":"h1","tags":["work"]}]})"));
    server.setReply(answer(200, R"([{"name":"work","color":4283215696}])"));
  }
  void TearDown() override {
    model.reset();
    AccountModelsTest::TearDown();
  }
  // The list pull leaves the pull of a newly chosen current book running.
  void pullList() {
    finish(model->pullAb(ForcePullAb::listAndCurrent));
    EXPECT_TRUE(until([this] { return model->current().initialized; }));
    settleAll();
  }
  Json lastSaved() {
    const auto saves = journalCalls("main_save_ab");
    return saves.empty() ? Json() : Json::parse(saves.back()["json"].get<std::string>());
  }
  void loadCache(AbModel& target, const Json& cache) {
    queueAnswer("main_load_ab", cache.dump());
    run(target.loadCache());
  }
  bool asked(const std::string& operation) {
    const auto ops = journalOps();
    return std::find(ops.begin(), ops.end(), operation) != ops.end();
  }

  std::unique_ptr<AbModel> model;
};

TEST_F(AbCacheTest, ThePersonalAndCurrentBooksSurviveARestart) {
  run(bridge.setLocalUiOption(u"current-ab-name"_s, u"Team"_s));
  pullList();
  const Json saved = lastSaved();
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["access_token"], "tok");
  ASSERT_EQ(saved["ab_entries"].size(), 2u) << "the personal and the current book only";
  const Json& personal = saved["ab_entries"][0];
  EXPECT_EQ(personal["name"], "My address book");
  EXPECT_EQ(personal["guid"], "P");
  EXPECT_EQ(personal["peers"][0]["hash"], "h1");
  EXPECT_EQ(personal["tag_colors"], R"({"work":4283215696})");
  EXPECT_FALSE(saved["ab_entries"][1]["peers"][0].contains("hash")) << "a shared book keeps no hash";

  mvtest_reset();
  AbModel restarted(context->platformFFI(), clock, *user);
  loadCache(restarted, saved);
  EXPECT_EQ(restarted.bookNames(), (QStringList{u"My address book"_s, u"Team"_s}));
  EXPECT_EQ(restarted.currentName.value(), u"Team"_s);
  EXPECT_EQ(restarted.current().peers().size(), 1);
  EXPECT_EQ(restarted.current().tagColors().value(u"work"_s), 4283215696u);
  // Read-only until the next list pull, and not pulled yet.
  EXPECT_FALSE(restarted.current().canWrite());
  EXPECT_FALSE(restarted.listInitialized());
  // The core keeps its copy for a start without network.
  EXPECT_FALSE(asked("main_clear_ab"));
  run(restarted.reset());
  EXPECT_TRUE(asked("main_clear_ab"));
}

TEST_F(AbCacheTest, ACacheIsReadOnlyAsFarAsItFits) {
  struct Case {
    const char* name;
    Json cache;
    QStringList books;
    int peersOfFirst;
    QStringList tagsOfFirst;
    bool colored;
  };
  const Json peers = Json::array({Json{{"id", "1"}}});
  const Case cases[] = {
      {"another account's cache leaves the books as they are",
       Json{{"access_token", "other"}, {"ab_entries", Json::array({Json{{"guid", "X"}, {"name", "X"}}})}},
       {u"Kept"_s}, 0, {}, false},
      {"an entry without guid is skipped; the legacy book needs none",
       Json{{"access_token", "tok"},
            {"ab_entries", Json::array({Json{{"name", "Shared"}}, Json{{"name", "Legacy address book"}, {"peers", peers}}})}},
       {u"Legacy address book"_s}, 1, {}, false},
      {"colours that are no text are ignored, the rest is read",
       Json{{"access_token", "tok"},
            {"ab_entries", Json::array({Json{{"guid", "P"}, {"name", "My address book"}, {"tags", Json::array({"a"})},
                                             {"peers", peers}, {"tag_colors", Json{{"a", 1}}}}})}},
       {u"My address book"_s}, 1, {u"a"_s}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AbModel target(context->platformFFI(), clock, *user);
    target.putBook(u"Kept"_s, std::make_shared<DummyAb>(target.environment()));
    loadCache(target, c.cache);
    EXPECT_EQ(target.bookNames(), c.books);
    const BaseAb& first = *target.books().front();
    EXPECT_EQ(first.peers().size(), c.peersOfFirst);
    EXPECT_EQ(first.tags(), c.tagsOfFirst);
    EXPECT_EQ(!first.tagColors().isEmpty(), c.colored);
  }
}

TEST_F(AbCacheTest, RecentSessionsAreSyncedOnTheTimer) {
  run(bridge.mainSetLocalOption(u"sync-ab-with-recent-sessions"_s, u"Y"_s));
  pullList();
  mvtest_reset();
  model->startTimer();
  // The first tick syncs all recent peers; the next ones only those stored since.
  time.advance(500ms);
  settleAll();
  auto loads = journalCalls("main_load_recent_peers_for_ab");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0]["filter"], "[]");
  queueAnswer("main_get_new_stored_peers", "");
  time.advance(3000ms);
  settleAll();
  EXPECT_EQ(journalCalls("main_get_new_stored_peers").size(), 1u);
  EXPECT_EQ(journalCalls("main_load_recent_peers_for_ab").size(), 1u) << "nothing new: nothing asked";
  queueAnswer("main_get_new_stored_peers", R"(["7"])");
  time.advance(3000ms);
  settleAll();
  loads = journalCalls("main_load_recent_peers_for_ab");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1]["filter"], R"(["7"])");

  // A read-only current book is never synced.
  finish(model->setCurrentName(u"Read"_s));
  EXPECT_TRUE(until([this] { return model->current().initialized; }));
  settleAll();
  mvtest_reset();
  time.advance(3000ms);
  settleAll();
  EXPECT_TRUE(journalCalls("main_load_recent_peers_for_ab").empty());
  EXPECT_TRUE(journalCalls("main_get_new_stored_peers").empty());
}

TEST_F(AbCacheTest, WithTheSyncOffTheNextSyncStillTakesAll) {
  pullList();
  run(model->syncFromRecent());
  EXPECT_TRUE(journalCalls("main_load_recent_peers_for_ab").empty());
  EXPECT_TRUE(model->syncAllFromRecent());
  run(bridge.mainSetLocalOption(u"sync-ab-with-recent-sessions"_s, u"Y"_s));
  run(model->syncFromRecent());
  settleAll();
  ASSERT_EQ(journalCalls("main_load_recent_peers_for_ab").size(), 1u);
  EXPECT_FALSE(model->syncAllFromRecent());
}

}  // namespace
}  // namespace marovane::ui::testing
