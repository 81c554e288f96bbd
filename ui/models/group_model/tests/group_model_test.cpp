// The group model against a scripted account server: the three paged lists, what a failure
// leaves, the order of users, the online flags across pulls and the cache.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "account_models_fixture.h"
#include "models/group_model/group_model.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

class GroupModelTest : public AccountModelsTest {
 protected:
  void SetUp() override {
    AccountModelsTest::SetUp();
    model = std::make_unique<GroupModel>(context->platformFFI(), clock, *user);
    AccountPeerModels peers;
    peers.resetGroup = [this] { return model->reset(); };
    user->setPeerModels(std::move(peers));
    serveLists(R"({"total":2,"data":[{"name":"Sales"},{"name":"Dev"}]})",
               R"({"total":2,"data":[{"name":"bob"},{"name":"ana"}]})",
               R"({"total":2,"data":[{"id":"1","user_name":"ana","info":{"os":"Linux"}},{"id":"2"}]})");
  }
  void TearDown() override {
    model.reset();
    AccountModelsTest::TearDown();
  }
  void serveLists(std::string groups, std::string users, std::string peers) {
    server.setReplyFor("/api/device-group/accessible", answer(200, std::move(groups)));
    server.setReplyFor("/api/users", answer(200, std::move(users)));
    server.setReplyFor("/api/peers", answer(200, std::move(peers)));
  }
  QStringList names() const {
    QStringList all;
    for (const auto& group : model->deviceGroups()) all << u"g:"_s + group.name;
    for (const auto& user : model->users()) all << u"u:"_s + user.name;
    for (const auto& peer : model->peers()) all << u"p:"_s + peer.id;
    return all;
  }

  std::unique_ptr<GroupModel> model;
};

TEST_F(GroupModelTest, APullReadsTheThreeListsInTheirOrder) {
  QAbstractItemModelTester tester{&model->peersModel(), QAbstractItemModelTester::FailureReportingMode::Fatal};
  model->selectedAccessibleItemName.set(u"Dev"_s);
  finish(model->pull());
  settleAll();
  EXPECT_EQ(names(), (QStringList{u"g:Dev"_s, u"g:Sales"_s, u"u:ana"_s, u"u:bob"_s, u"p:1"_s, u"p:2"_s}));
  EXPECT_EQ(model->selectedAccessibleItemName.value(), u"Dev"_s);
  EXPECT_EQ(model->peersModel().size(), 2);
  EXPECT_TRUE(model->groupLoadError.value().isEmpty());
  EXPECT_EQ(targets("/api/users"), std::vector<std::string>{"/api/users?current=1&pageSize=100&accessible=&status=1"});
  for (const auto& request : server.requests()) EXPECT_EQ(request.headers.at("Authorization"), "Bearer tok");

  // A device online before a pull is online after it; a selection that went is cleared.
  model->peersModel().updateOnlineState(GlobalEvent{{u"onlines"_s, u"2"_s}});
  serveLists(R"({"total":1,"data":[{"name":"Ops"}]})", R"({"total":1,"data":[{"name":"ana"}]})",
             R"({"total":1,"data":[{"id":"2"}]})");
  finish(model->pull());
  settleAll();
  EXPECT_EQ(model->selectedAccessibleItemName.value(), QString());
  EXPECT_EQ(names(), (QStringList{u"g:Ops"_s, u"u:ana"_s, u"p:2"_s}));
  EXPECT_TRUE(model->peers()[0].online);
}

TEST_F(GroupModelTest, PagingAndFailures) {
  struct Case {
    const char* name;
    std::string peers;
    std::string users;
    QStringList peerIds;  // none when the lists stay as they were
    QString error;        // after the failure tip
  };
  const Case cases[] = {
      {"no total: one page, its data unread", R"({"data":[{"id":"9"}]})", R"({"total":1,"data":[{"name":"ana"}]})", {}, {}},
      {"total 0: one page", R"({"total":0,"data":[{"id":"9"}]})", R"({"total":1,"data":[{"name":"ana"}]})", {u"9"_s}, {}},
      {"users too old for the listing", R"({"total":1,"data":[{"id":"9"}]})", R"({"error":"Admin required!"})",
       {u"1"_s, u"2"_s}, u"upgrade_marovane_server_quenby_to_{1.1.10}_tip"_s},
      {"a failed device list replaces nothing", R"({"error":"busy"})", R"({"total":1,"data":[{"name":"ana"}]})",
       {u"1"_s, u"2"_s}, u"busy"_s},
  };
  finish(model->pull());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serveLists(R"({"total":1,"data":[{"name":"Sales"}]})", c.users, c.peers);
    finish(model->pull());
    QStringList ids;
    for (const Peer& peer : model->peers()) ids << peer.id;
    EXPECT_EQ(ids, c.peerIds);
    EXPECT_EQ(model->groupLoadError.value(), c.error.isEmpty() ? QString()
                                                               : translated("pull_group_failed_tip") + u": "_s +
                                                                     translated(c.error.toUtf8().constData()));
    // Restore two devices for the next case.
    serveLists("{}", R"({"total":1,"data":[{"name":"ana"}]})", R"({"total":2,"data":[{"id":"1"},{"id":"2"}]})");
    finish(model->pull());
  }
}

// A server that turned the listing off says so in its error, in any case: the tab is left with
// nothing of what an earlier pull gave.
TEST_F(GroupModelTest, AnErrorThatSaysDisabledEmptiesTheThreeLists) {
  const std::string users = R"({"total":1,"data":[{"name":"ana"}]})";
  const std::string peers = R"({"total":1,"data":[{"id":"1"}]})";
  struct Case {
    const char* name;
    std::string users;
    std::string peers;
  };
  const Case cases[] = {
      {"the users request", R"({"error":"Accessible devices are Disabled"})", peers},
      {"the devices request", users, R"({"error":"device group listing DISABLED"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serveLists(R"({"total":1,"data":[{"name":"Sales"}]})", users, peers);
    finish(model->pull());
    settleAll();
    ASSERT_EQ(names(), (QStringList{u"g:Sales"_s, u"u:ana"_s, u"p:1"_s}));
    ASSERT_EQ(model->peersModel().size(), 1);

    serveLists(R"({"total":1,"data":[{"name":"Sales"}]})", c.users, c.peers);
    finish(model->pull());
    settleAll();
    EXPECT_EQ(names(), QStringList());
    EXPECT_EQ(model->peersModel().size(), 0);
    EXPECT_TRUE(model->groupLoadError.value().startsWith(translated("pull_group_failed_tip") + u": "_s));
  }
}

TEST_F(GroupModelTest, PagesAreReadToTheTotalAndRepeatsReplaced) {
  server.setReplyFor("/api/peers?current=1&pageSize=100&accessible=&status=1",
                     answer(200, R"({"total":101,"data":[{"id":"1"},{"id":"2"}]})"));
  server.setReplyFor("/api/peers?current=2&pageSize=100&accessible=&status=1",
                     answer(200, R"({"total":101,"data":[{"id":"1","user_name":"later"},{"id":"3"}]})"));
  finish(model->pull());
  EXPECT_EQ(targets("/api/peers").size(), 2u);
  ASSERT_EQ(model->peers().size(), 3);
  EXPECT_EQ(model->peers()[0].loginName, u"later"_s);
}

TEST_F(GroupModelTest, ARefusedTokenLogsOutWithoutSaving) {
  server.setReplyFor("/api/peers", answer(401, R"({"error":"expired"})"));
  finish(model->pull());
  settleAll();
  pumpUntil([&] { return local("access_token").isEmpty(); });
  EXPECT_TRUE(local("access_token").isEmpty());
  EXPECT_TRUE(journalCalls("main_save_group").empty());
  EXPECT_FALSE(journalCalls("main_clear_group").empty());
}

TEST_F(GroupModelTest, TheCacheKeepsWhatTheTabShows) {
  finish(model->pull());
  settleAll();
  const auto saves = journalCalls("main_save_group");
  ASSERT_EQ(saves.size(), 1u);
  const Json saved = Json::parse(saves[0]["json"].get<std::string>());
  EXPECT_EQ(saved["access_token"], "tok");
  EXPECT_EQ(saved["peers"][0]["login_name"], "ana");

  GroupModel restarted(context->platformFFI(), clock, *user);
  queueAnswer("main_load_group", saved.dump());
  run(restarted.loadCache());
  EXPECT_EQ(restarted.users().size(), 2);
  ASSERT_EQ(restarted.peers().size(), 2);
  EXPECT_EQ(restarted.peers()[0].loginName, u"ana"_s);
  EXPECT_FALSE(restarted.initialized());

  GroupModel other(context->platformFFI(), clock, *user);
  Json foreign = saved;
  foreign["access_token"] = "other";
  queueAnswer("main_load_group", foreign.dump());
  run(other.loadCache());
  EXPECT_TRUE(other.peers().isEmpty());
}

}  // namespace
}  // namespace marovane::ui::testing
