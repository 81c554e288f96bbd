// The reader of the peer's listings on a manual clock: joined requests, the other hidden flag's
// wait, time-outs with late answers, errors and reconnections.

#include <gtest/gtest.h>

#include "models/file_model/file_fetcher.h"
#include "session_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class FileFetcherTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    fetcher = std::make_unique<FileFetcher>(bridge, clock.clock(), [] { return bridge::SessionId(); });
    fetcher->readRemoteDir = [this](bridge::SessionId, QString path, bool showHidden) -> QCoro::Task<void> {
      sent.emplace_back(path, showHidden);
      co_return;
    };
  }
  static QString listing(const QString& path, int id = 0) {
    return QString::fromStdString(
        nlohmann::json{{"id", id}, {"path", path.toStdString()}, {"entries", nlohmann::json::array()}}.dump());
  }
  void answer(const QString& path, int id = 0) { fetcher->tryCompleteTask(listing(path, id), u"false"_s); }

  std::unique_ptr<FileFetcher> fetcher;
  std::vector<std::pair<QString, bool>> sent;
};

TEST_F(FileFetcherTest, TheSameRequestIsSentOnceAndTheOtherFlagWaitsForIt) {
  auto first = settle(fetcher->fetchDirectory(u"/a"_s, false, false));
  auto joined = settle(fetcher->fetchDirectory(u"/a"_s, false, false));
  auto hidden = settle(fetcher->fetchDirectory(u"/a"_s, false, true));
  EXPECT_EQ(sent.size(), 1u);
  answer(u"/a"_s);
  ASSERT_TRUE(first->done && joined->done);
  EXPECT_EQ(first->value->path, u"/a"_s);
  EXPECT_EQ(joined->value->path, u"/a"_s);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[1].second);
  EXPECT_FALSE(hidden->done);
  answer(u"/a"_s);
  EXPECT_TRUE(hidden->done);
}

TEST_F(FileFetcherTest, AReadTimesOutAfterThirtySecondsAndALateAnswerIsIgnored) {
  auto read = settle(fetcher->fetchDirectory(u"/slow"_s, false, false));
  clock.advance(std::chrono::seconds(29));
  EXPECT_FALSE(read->done);
  clock.advance(std::chrono::seconds(1));
  ASSERT_TRUE(read->done);
  EXPECT_EQ(read->errorText(), "Failed to read dir, timeout");
  answer(u"/slow"_s);
  EXPECT_FALSE(fetcher->hasPendingRemoteRead(u"/slow"_s));
}

TEST_F(FileFetcherTest, AnErrorWithIdZeroFailsTheOnlyPendingReadButNotOneOfTwo) {
  auto a = settle(fetcher->fetchDirectory(u"/a"_s, false, false));
  auto b = settle(fetcher->fetchDirectory(u"/b"_s, false, false));
  EXPECT_FALSE(fetcher->tryCompleteRemoteTaskWithError(u"Permission denied"_s));
  EXPECT_FALSE(a->done || b->done);
  answer(u"/a"_s);
  EXPECT_TRUE(fetcher->tryCompleteRemoteTaskWithError(u"Permission denied"_s));
  EXPECT_EQ(b->errorText(), "Permission denied");
}

TEST_F(FileFetcherTest, TheHomeRequestIsAnsweredByTheHomesRealPathOnlyWhileItIsAlone) {
  auto home = settle(fetcher->fetchDirectory(QString(), false, false));
  EXPECT_TRUE(fetcher->isLikelyRemoteHomeResponse(u"/home/peer"_s));
  answer(u"/home/peer"_s);
  ASSERT_TRUE(home->done);
  EXPECT_EQ(home->value->path, u"/home/peer"_s);
  auto again = settle(fetcher->fetchDirectory(QString(), false, false));
  auto other = settle(fetcher->fetchDirectory(u"/x"_s, false, false));
  EXPECT_FALSE(fetcher->isLikelyRemoteHomeResponse(u"/home/peer"_s));
  answer(u"/home/peer"_s);
  EXPECT_FALSE(again->done);
}

TEST_F(FileFetcherTest, AReconnectionFailsPendingListingsButNotJobReads) {
  auto pending = settle(fetcher->fetchDirectory(u"/a"_s, false, false));
  auto recursive = settle(fetcher->fetchDirectoryRecursiveToRemove(9, u"/d"_s, false));
  deliverReplies();
  fetcher->beginRemoteSession();
  EXPECT_EQ(pending->errorText(), "Remote directory read cancelled because the session changed");
  EXPECT_FALSE(recursive->done);
  fetcher->tryCompleteTask(listing(u"/d"_s, 9), u"true"_s);
  ASSERT_TRUE(recursive->done);
  EXPECT_EQ(recursive->value->id, 9);
  auto slow = settle(fetcher->fetchDirectoryRecursiveToRemove(10, u"/e"_s, false));
  deliverReplies();
  clock.advance(std::chrono::seconds(2));
  EXPECT_EQ(slow->errorText(), "Failed to read dir, timeout");
}

}  // namespace
}  // namespace marovane::ui::testing
