#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <memory>
#include <string>

#include "common/window_context/window_context.h"
#include "generated_bridge/marovane_impl.h"
#include "loopback_http_server.h"
#include "models/user_model/user_model.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {

// A started window whose account server is a scripted loopback server, with "ana" logged in
// under the token "tok". The account models under test are made by the test on top of `user`.
class AccountModelsTest : public StandinTest {
 protected:
  using Reply = LoopbackHttpServer::Reply;

  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(clock);
    ASSERT_NE(context, nullptr);
    run(bridge.mainSetOption(QStringLiteral("api-server"), server.url("").toString()));
    run(bridge.mainSetLocalOption(QStringLiteral("access_token"), QStringLiteral("tok")));
    user = std::make_unique<UserModel>(context->platformFFI(), clock);
    user->userName.set(QStringLiteral("ana"));
  }
  void TearDown() override {
    user.reset();
    context.reset();
    StandinTest::TearDown();
  }

  static Reply answer(int status, std::string body) { return Reply::with(status, std::move(body)); }

  template <typename T>
  void run(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
    ASSERT_FALSE(done->error) << done->errorText();
  }
  // Runs a task through the core's polls and the HTTP requests, each turn letting 100 ms pass.
  template <typename T>
  std::shared_ptr<Outcome<T>> finish(QCoro::Task<T> task) {
    auto done = settle(std::move(task));
    EXPECT_TRUE(pumpUntil([&] { return done->done; }, std::chrono::seconds(10),
                          [this] { time.advance(std::chrono::milliseconds(100)); }));
    return done;
  }
  // Runs the loop, time moving, until the condition holds (at most 10 s of real time).
  bool until(const std::function<bool()>& condition) {
    return pumpUntil(condition, std::chrono::seconds(10), [this] { time.advance(std::chrono::milliseconds(100)); });
  }
  // Lets what was started without waiting end: the core's replies and the requests on their way.
  void settleAll() {
    for (int i = 0; i < 20; ++i) deliverReplies();
  }
  QString local(const char* key) { return bridge.mainGetLocalOption(QString::fromUtf8(key)).value_or(QString()); }
  // The requests for a path, with or without a query.
  std::vector<std::string> targets(const std::string& path) const {
    std::vector<std::string> found;
    for (const auto& request : server.requests()) {
      if (request.target.substr(0, request.target.find('?')) == path) found.push_back(request.target);
    }
    return found;
  }
  QString translated(const char* key) { return bridge.translate(QString::fromUtf8(key), QString()).value_or(QString()); }

  LoopbackHttpServer server;
  ManualClock time;
  UiClock clock = time.clock();
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<UserModel> user;
};

}  // namespace marovane::ui::testing
