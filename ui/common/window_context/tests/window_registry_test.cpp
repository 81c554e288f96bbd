// The window's registry of shared objects: one object per kind and tag, replaced by a later put,
// and gone for everyone but its holders once removed.

#include <gtest/gtest.h>

#include <memory>

#include "common/window_context/window_registry.h"

namespace marovane::ui {
namespace {

struct Session {
  int number = 0;
};
struct TabController {
  int number = 0;
};

TEST(WindowRegistryTest, FindsAnObjectOnlyUnderItsKindAndTag) {
  WindowRegistry registry;
  auto session = std::make_shared<Session>(Session{1});
  EXPECT_EQ(&registry.put(session, QStringLiteral("123")), session.get());

  EXPECT_EQ(registry.find<Session>(QStringLiteral("123")), session);
  EXPECT_TRUE(registry.isRegistered<Session>(QStringLiteral("123")));
  for (const QString& other : {QStringLiteral("1234"), QString()}) {
    EXPECT_EQ(registry.find<Session>(other), nullptr) << other.toStdString();
    EXPECT_FALSE(registry.isRegistered<Session>(other));
  }
  EXPECT_EQ(registry.find<TabController>(QStringLiteral("123")), nullptr);

  EXPECT_TRUE(registry.remove<Session>(QStringLiteral("123")));
  EXPECT_FALSE(registry.remove<Session>(QStringLiteral("123")));
  EXPECT_FALSE(registry.isRegistered<Session>(QStringLiteral("123")));
  EXPECT_EQ(registry.find<Session>(QStringLiteral("123")), nullptr);
}

TEST(WindowRegistryTest, PutReplacesAndReleasesTheObjectRegisteredBefore) {
  WindowRegistry registry;
  std::weak_ptr<Session> first = [&] {
    auto object = std::make_shared<Session>(Session{1});
    registry.put(object);
    return std::weak_ptr<Session>(object);
  }();
  ASSERT_FALSE(first.expired());

  Session& second = registry.put(std::make_shared<Session>(Session{2}));
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(&second, registry.find<Session>().get());
  EXPECT_EQ(registry.find<Session>()->number, 2);
}

TEST(WindowRegistryTest, TwoKindsUnderOneTagAreSeparateRegistrations) {
  WindowRegistry registry;
  const QString tag = QStringLiteral("123");
  registry.put(std::make_shared<Session>(Session{1}), tag);
  registry.put(std::make_shared<TabController>(TabController{2}), tag);
  EXPECT_EQ(registry.find<Session>(tag)->number, 1);
  EXPECT_EQ(registry.find<TabController>(tag)->number, 2);

  EXPECT_TRUE(registry.remove<Session>(tag));
  EXPECT_FALSE(registry.isRegistered<Session>(tag));
  ASSERT_TRUE(registry.isRegistered<TabController>(tag));
  EXPECT_EQ(registry.find<TabController>(tag)->number, 2);
}

TEST(WindowRegistryTest, AWeakHoldExpiresOnRemoveAndClearWhileAStrongOneKeepsTheObject) {
  WindowRegistry registry;
  const QString tag = QStringLiteral("123");
  registry.put(std::make_shared<Session>(), tag);
  std::weak_ptr<Session> weak = registry.find<Session>(tag);
  registry.remove<Session>(tag);
  EXPECT_TRUE(weak.expired());

  registry.put(std::make_shared<Session>(), tag);
  registry.put(std::make_shared<TabController>());
  std::weak_ptr<Session> weakSession = registry.find<Session>(tag);
  std::weak_ptr<TabController> weakTabs = registry.find<TabController>();
  std::shared_ptr<Session> held = registry.find<Session>(tag);
  registry.clear();
  EXPECT_FALSE(registry.isRegistered<Session>(tag));
  EXPECT_TRUE(weakTabs.expired());
  EXPECT_FALSE(weakSession.expired());
  held.reset();
  EXPECT_TRUE(weakSession.expired());
}

}  // namespace
}  // namespace marovane::ui
