// The address-book tag chip: what it shows for a selected and an unselected tag, and which
// presses tap it or ask for its menu.

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "common/widgets/address_book/address_book_tag.h"
#include "common/window_context/window_context.h"
#include "models/ab_model/ab_kinds.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace Qt::StringLiterals;

constexpr std::uint32_t kWork = 0xFFE53935;

class AddressBookTagTest : public StandinTest {
 protected:
  void SetUp() override {
    StandinTest::SetUp();
    context = startedWindow(UiClock::system());
    ASSERT_NE(context, nullptr);
    environment = std::make_unique<AbEnvironment>(AbEnvironment{
        context->platformFFI(), UiClock::system(), [](const QString& text) { return text; }, [] {}, [] { return 0; }, {}, {}, {}});
    book = std::make_unique<DummyAb>(*environment);
    book->setTags({u"work"_s, u"home"_s}, {{u"work"_s, kWork}});
  }
  void TearDown() override {
    book.reset();
    environment.reset();
    context.reset();
    StandinTest::TearDown();
  }
  std::unique_ptr<AddressBookTag> chip(const QString& name, bool menu) {
    AddressBookTag::Args args;
    args.name = name;
    args.book = book.get();
    args.onTap = [this] { ++taps; };
    args.showActionMenu = menu;
    args.tagColor = [](const QString& tag) { return tag == u"work"_s ? kWork : 0xFF0000FFu; };
    args.translate = [](const QString& text) -> QString { return u"~"_s + text; };
    auto made = std::make_unique<AddressBookTag>(std::move(args));
    made->resize(made->sizeHint());
    return made;
  }
  QImage picture(AddressBookTag& tag) {
    QImage image(tag.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    tag.render(&image);
    return image;
  }
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<AbEnvironment> environment;
  std::unique_ptr<DummyAb> book;
  int taps = 0;
};

TEST_F(AddressBookTagTest, ASelectedTagIsFilledWithItsColourAndFollowsTheBook) {
  auto work = chip(u"work"_s, true);
  const QPoint corner(work->width() - 2, work->height() / 2);  // right of the name, inside the box
  const QPoint dot(6 + 4, work->height() / 2);
  EXPECT_FALSE(work->isSelected());
  EXPECT_EQ(picture(*work).pixelColor(dot), QColor::fromRgba(kWork));
  EXPECT_NE(picture(*work).pixelColor(corner), QColor::fromRgba(kWork));

  book->setSelectedTags({u"work"_s});
  EXPECT_TRUE(work->isSelected());
  EXPECT_EQ(picture(*work).pixelColor(corner), QColor::fromRgba(kWork));
  EXPECT_EQ(picture(*work).pixelColor(dot), QColor(Qt::white));
  EXPECT_EQ(work->label(), u"work"_s);
  EXPECT_EQ(work->accessibleName(), u"work"_s);
}

TEST_F(AddressBookTagTest, UntaggedIsTranslatedHasNoDotAndNoMenu) {
  auto untagged = chip(kUntaggedTag, true);
  EXPECT_EQ(untagged->label(), u"~Untagged"_s);
  EXPECT_FALSE(untagged->menuAllowed());
  auto work = chip(u"work"_s, true);
  EXPECT_LT(untagged->sizeHint().width() - QFontMetrics(untagged->font()).horizontalAdvance(untagged->label()),
            work->sizeHint().width() - QFontMetrics(work->font()).horizontalAdvance(work->label()));
  const QImage image = picture(*untagged);
  EXPECT_NE(image.pixelColor(6 + 4, untagged->height() / 2), QColor::fromRgba(0xFF0000FFu)) << "no dot in its colour";
}

TEST_F(AddressBookTagTest, PressesTapOrAskForTheMenu) {
  struct Case {
    const char* name;
    QString tag;
    bool menu;
    Qt::MouseButton button;
    int taps;
    int menus;
  };
  const Case cases[] = {
      {"a tap", u"work"_s, true, Qt::LeftButton, 1, 0},
      {"a secondary tap", u"work"_s, true, Qt::RightButton, 0, 1},
      {"a secondary tap where menus are not allowed", u"work"_s, false, Qt::RightButton, 0, 0},
      {"a secondary tap on Untagged", kUntaggedTag, true, Qt::RightButton, 0, 0},
      {"a tap where menus are not allowed", u"home"_s, false, Qt::LeftButton, 1, 0},
  };
  for (const Case& c : cases) {
    taps = 0;
    auto tag = chip(c.tag, c.menu);
    QSignalSpy menus(tag.get(), &AddressBookTag::menuRequested);
    const QPoint at(3, 3);
    QTest::mouseClick(tag.get(), c.button, {}, at);
    EXPECT_EQ(taps, c.taps) << c.name;
    ASSERT_EQ(menus.count(), c.menus) << c.name;
    if (c.menus > 0) {
      EXPECT_EQ(menus.first().first().toPoint(), tag->mapToGlobal(at)) << c.name;
    }
  }
}

}  // namespace
}  // namespace marovane::ui::testing
