// The address-book model against a scripted account server: the list requests, what their
// answers make of the books, and when a pull goes out at all.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "account_models_fixture.h"
#include "models/ab_model/ab_model.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

class AbListTest : public AccountModelsTest {
 protected:
  void SetUp() override {
    AccountModelsTest::SetUp();
    model = std::make_unique<AbModel>(context->platformFFI(), clock, *user);
    AccountPeerModels peers;
    peers.resetAb = [this] { return model->reset(); };
    user->setPeerModels(std::move(peers));
  }
  void TearDown() override {
    model.reset();
    AccountModelsTest::TearDown();
  }
  void serveBooks(const std::string& profiles) {
    server.setReplyFor("/api/ab/personal", answer(200, R"({"guid":"P"})"));
    server.setReplyFor("/api/ab/settings", answer(200, R"({"max_peer_one_ab":300})"));
    server.setReplyFor("/api/ab/shared/profiles", answer(200, profiles));
    server.setReplyFor("/api/ab/peers", answer(200, R"({"total":1,"data":[{"id":"1"}]})"));
    server.setReplyFor("/api/ab/tags/P", answer(200, R"([{"name":"work","color":4283215696}])"));
    server.setReply(answer(200, "[]"));
  }
  // The list pull leaves the pull of a newly chosen current book running.
  void pullList() {
    finish(model->pullAb(ForcePullAb::listAndCurrent));
    EXPECT_TRUE(until([this] {
      for (const auto& book : model->books()) {
        if (book->pulling()) return false;
      }
      return true;
    }));
    settleAll();
  }
  QString failed(const QString& error) { return translated("pull_ab_failed_tip") + QStringLiteral(": ") + error; }

  std::unique_ptr<AbModel> model;
};

TEST_F(AbListTest, PersonalBookAnswersDecideTheList) {
  struct Case {
    const char* name;
    Reply personal;
    QStringList books;
    bool legacy;
    QString error;  // after the failure tip
    bool loggedOut;
  };
  const Case cases[] = {
      {"404: a legacy server", answer(404, ""), {QStringLiteral("Legacy address book")}, true, {}, false},
      // The logout resets the model, its error too.
      {"401 with an error logs out", answer(401, R"({"error":"expired"})"), {}, false, {}, true},
      {"500 with a short text", answer(500, "oops"), {}, false, QStringLiteral("HTTP 500, oops"), false},
      {"500 with an object without error", answer(500, "{}"), {}, false, QStringLiteral("HTTP 500"), false},
      {"200 with a long text that is no JSON", answer(200, std::string(200, 'x')), {}, false,
       QStringLiteral("FormatException: the reply is no JSON"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(bridge.mainSetLocalOption(QStringLiteral("access_token"), QStringLiteral("tok")));
    model = std::make_unique<AbModel>(context->platformFFI(), clock, *user);
    server.setReplyFor("/api/ab/personal", c.personal);
    server.setReplyFor("/api/ab", answer(200, R"({"data":"{\"tags\":[],\"peers\":[]}"})"));
    finish(model->pullAb(ForcePullAb::listAndCurrent));
    settleAll();
    EXPECT_EQ(model->bookNames(), c.books);
    EXPECT_EQ(model->legacyMode.value(), c.legacy);
    EXPECT_EQ(model->listPullError.value(), c.error.isEmpty() ? QString() : failed(c.error));
    EXPECT_EQ(local("access_token").isEmpty(), c.loggedOut);
    user->userName.set(QStringLiteral("ana"));
  }
}

TEST_F(AbListTest, TheBooksFollowTheServersProfiles) {
  serveBooks(R"({"total":2,"data":[{"guid":"T","name":"Team","rule":2},{"guid":"A","name":"Audit","rule":1}]})");
  QAbstractItemModelTester tester{&model->peersModel(), QAbstractItemModelTester::FailureReportingMode::Fatal};
  pullList();
  EXPECT_EQ(model->bookNames(), (QStringList{u"My address book"_s, u"Team"_s, u"Audit"_s}));
  EXPECT_EQ(model->currentName.value(), u"My address book"_s);
  EXPECT_EQ(model->addressBooksCanWrite(), (QStringList{u"My address book"_s, u"Team"_s}));
  EXPECT_EQ(model->maxPeerOneAb(), 300);
  EXPECT_TRUE(model->listPullError.value().isEmpty());
  EXPECT_EQ(model->current().tags(), QStringList{u"work"_s});
  EXPECT_EQ(model->peersModel().size(), 1);
  EXPECT_EQ(targets("/api/ab/shared/profiles"), std::vector<std::string>{"/api/ab/shared/profiles?current=1&pageSize=100"});
  EXPECT_EQ(targets("/api/ab/peers"), std::vector<std::string>{"/api/ab/peers?current=1&pageSize=100&ab=P"});

  // Without force the pull has been made once.
  const auto asked = server.requests().size();
  finish(model->pullAb());
  EXPECT_EQ(server.requests().size(), asked);

  // Audit goes, Team is renamed: a new book under the new name; the current one stays.
  serveBooks(R"({"total":1,"data":[{"guid":"T","name":"Team 2","rule":3}]})");
  finish(model->pullAb(ForcePullAb::listAndCurrent));
  EXPECT_EQ(model->bookNames(), (QStringList{u"My address book"_s, u"Team 2"_s}));

  // A shown network error keeps every pull back.
  user->networkError.set(u"offline"_s);
  const auto before = server.requests().size();
  finish(model->pullAb(ForcePullAb::listAndCurrent));
  EXPECT_EQ(server.requests().size(), before);
}

TEST_F(AbListTest, SharedProfilesArePagedAndReplacedByName) {
  serveBooks("{}");
  server.setReplyFor("/api/ab/shared/profiles?current=1&pageSize=100",
                     answer(200, R"({"total":250,"data":[{"guid":"T","name":"Team","rule":1},{"guid":"B","name":"B"}]})"));
  server.setReplyFor("/api/ab/shared/profiles?current=2&pageSize=100",
                     answer(200, R"({"total":250,"data":[{"guid":"T2","name":"Team","rule":2},{"guid":"C","name":"C"}]})"));
  server.setReplyFor("/api/ab/shared/profiles?current=3&pageSize=100",
                     answer(200, R"({"total":250,"data":[{"guid":"D","name":"D"}]})"));
  finish(model->pullAb(ForcePullAb::listAndCurrent));
  EXPECT_EQ(targets("/api/ab/shared/profiles").size(), 3u);
  EXPECT_EQ(model->bookNames(), (QStringList{u"My address book"_s, u"Team"_s, u"B"_s, u"C"_s, u"D"_s}));
  auto* team = dynamic_cast<Ab*>(model->book(u"Team"_s).get());
  ASSERT_NE(team, nullptr);
  EXPECT_EQ(team->sharedProfile().guid, u"T2"_s);
  EXPECT_TRUE(team->canWrite());
}

TEST_F(AbListTest, ListAnswersThatEndThePagingOrAreNotErrors) {
  struct Case {
    const char* name;
    Reply profiles;
    Reply settings;
    QStringList books;
    int maxPeers;
    std::size_t profileRequests;
    QString error;
  };
  const Case cases[] = {
      {"data without total is not read", answer(200, R"({"data":[{"guid":"T","name":"Team"}]})"),
       answer(200, R"({"max_peer_one_ab":null})"), {u"My address book"_s}, 0, 1, {}},
      // The server claims more than it ever sends: a page that adds nothing ends the paging.
      {"a total never filled", answer(200, R"({"total":100000,"data":[{"guid":"T","name":"Team"}]})"),
       answer(404, ""), {u"My address book"_s, u"Team"_s}, 0, 2, {}},
      {"404: no shared books and no error", answer(404, ""), answer(404, ""), {u"My address book"_s}, 0, 1, {}},
      {"a failure keeps the pull going", answer(500, "oops"), answer(200, R"({"max_peer_one_ab":5})"),
       {u"My address book"_s}, 5, 1, u"HTTP 500, oops"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model = std::make_unique<AbModel>(context->platformFFI(), clock, *user);
    serveBooks("{}");
    server.setReplyFor("/api/ab/shared/profiles", c.profiles);
    server.setReplyFor("/api/ab/settings", c.settings);
    const auto before = targets("/api/ab/shared/profiles").size();
    pullList();
    EXPECT_EQ(model->bookNames(), c.books);
    EXPECT_EQ(model->maxPeerOneAb(), c.maxPeers);
    EXPECT_EQ(targets("/api/ab/shared/profiles").size() - before, c.profileRequests);
    EXPECT_EQ(model->listPullError.value(), c.error.isEmpty() ? QString() : failed(c.error));
    // The personal book is read in every case.
    EXPECT_TRUE(model->current().initialized);
  }
}

// A logout and a login to another server: what the old server said of itself is not kept.
TEST_F(AbListTest, ALogoutForgetsTheServersLimitsAndItsKind) {
  auto logInAgain = [this] {
    run(bridge.mainSetLocalOption(QStringLiteral("access_token"), QStringLiteral("tok")));
    user->userName.set(QStringLiteral("ana"));
  };
  // A legacy server first.
  server.setReplyFor("/api/ab/personal", answer(404, ""));
  server.setReplyFor("/api/ab", answer(200, R"({"data":"{\"tags\":[],\"peers\":[]}"})"));
  pullList();
  ASSERT_TRUE(model->legacyMode.value());
  run(user->reset(true));
  EXPECT_FALSE(model->legacyMode.value());

  // Then one that allows 300 peers a book.
  logInAgain();
  serveBooks("{}");
  pullList();
  ASSERT_EQ(model->maxPeerOneAb(), 300);
  ASSERT_EQ(model->personalGuid(), std::optional<QString>(u"P"_s));
  run(user->reset(true));
  EXPECT_EQ(model->maxPeerOneAb(), 0);
  EXPECT_EQ(model->personalGuid(), std::nullopt);

  // The next server is asked for its own limit.
  logInAgain();
  server.setReplyFor("/api/ab/settings", answer(200, R"({"max_peer_one_ab":5})"));
  pullList();
  EXPECT_EQ(targets("/api/ab/settings").size(), 2u);
  EXPECT_EQ(model->maxPeerOneAb(), 5);
}

TEST_F(AbListTest, AnUnknownCurrentNameFallsBackToThePersonalBook) {
  serveBooks(R"({"total":1,"data":[{"guid":"T","name":"Team","rule":2}]})");
  run(bridge.setLocalUiOption(u"current-ab-name"_s, u"Team"_s));
  pullList();
  EXPECT_EQ(model->currentName.value(), u"Team"_s);
  // The personal book is read too when another one is current.
  EXPECT_TRUE(model->book(u"My address book"_s)->initialized);

  finish(model->setCurrentName(u"Gone"_s));
  EXPECT_EQ(model->currentName.value(), u"My address book"_s);
}

}  // namespace
}  // namespace marovane::ui::testing
