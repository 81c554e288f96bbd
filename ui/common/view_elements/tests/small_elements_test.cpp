// Unread badges, the toolbar's MenuButton, the fingerprint copy, the remote-input block, the
// printer list read from the core, painted panels and painted icons.

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "common/view_elements/fingerprint.h"
#include "common/view_elements/menu_button.h"
#include "common/view_elements/painted_icon.h"
#include "common/view_elements/painted_panel.h"
#include "common/view_elements/printer_names.h"
#include "common/view_elements/remote_block.h"
#include "common/view_elements/unread_badge.h"
#include "generated_bridge/marovane_impl.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A painted icon draws a size when it is first shown at it, once, filling the square it is given.
TEST(PaintedIconTest, EachSizeIsDrawnOnceWhenFirstShownAndFillsItsSquare) {
  std::vector<QRect> drawn;
  const QIcon icon = paintedIcon([&drawn](QPainter& painter, const QRect& box) {
    drawn.push_back(box);
    painter.fillRect(box, Qt::black);
  });
  EXPECT_TRUE(drawn.empty());
  const struct {
    QSize asked;
    QIcon::Mode mode;
    QSize shown;
    int alpha;
    std::size_t drawings;
  } cases[] = {{{24, 24}, QIcon::Normal, {24, 24}, 255, 1},
               {{24, 24}, QIcon::Normal, {24, 24}, 255, 1},
               {{48, 30}, QIcon::Normal, {30, 30}, 255, 2},
               {{24, 24}, QIcon::Disabled, {24, 24}, 102, 3},
               {{24, 24}, QIcon::Disabled, {24, 24}, 102, 3},
               {{0, 12}, QIcon::Normal, {0, 0}, 0, 3}};
  for (const auto& c : cases) {
    const QImage image = icon.pixmap(c.asked, c.mode).toImage();
    EXPECT_EQ(image.size(), c.shown) << c.asked.width() << "x" << c.asked.height();
    EXPECT_EQ(drawn.size(), c.drawings) << c.asked.width() << "x" << c.asked.height();
    if (!image.isNull()) {
      EXPECT_NEAR(qAlpha(image.pixel(c.shown.width() - 1, c.shown.height() - 1)), c.alpha, 1);
      EXPECT_EQ(drawn.back(), QRect(QPoint(), c.shown));
    }
  }
}

TEST(UnreadBadgeTest, HiddenUnlessTheCountIsAtLeastOne) {
  auto count = std::make_shared<ObservableCount>();
  std::unique_ptr<UnreadBadge> badge(unreadMessageCountBuilder(count));
  const struct {
    std::optional<int> value;
    bool shown;
    const char* text;
  } cases[] = {{std::nullopt, false, ""}, {0, false, ""}, {-2, false, ""}, {1, true, "1"}, {12, true, "12"}, {0, false, ""}};
  for (const auto& c : cases) {
    count->set(c.value);
    EXPECT_EQ(badge->isShown(), c.shown) << c.value.value_or(-99);
    EXPECT_EQ(badge->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(badge->size(), c.shown ? QSize(16, 16) : QSize(0, 0));
  }
  std::unique_ptr<UnreadBadge> none(unreadMessageCountBuilder(nullptr));
  EXPECT_FALSE(none->isShown());

  count->set(3);
  std::unique_ptr<UnreadTopRight> chat(unreadTopRightBuilder(count));
  EXPECT_TRUE(chat->badge()->isShown());
  EXPECT_EQ(chat->badge()->size(), QSize(12, 12));
  EXPECT_EQ(chat->badge()->geometry().topRight(), QPoint(chat->width() - 1, 0));
}

TEST(MenuButtonTest, TooltipAfterThePointerRested300Ms) {
  testing::ManualClock time;
  int pressed = 0;
  MenuButton button([&] { ++pressed; },
                    {.color = QColor(0xEE, 0xEE, 0xEE), .hoverColor = QColor(0xCC, 0xCC, 0xCC), .tooltip = u"Refresh"_s},
                    time.clock());
  QStringList tips;
  QObject::connect(&button, &MenuButton::tooltipShown, [&](const QString& text) { tips << text; });
  button.show();

  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(&button, &enter);
  EXPECT_EQ(button.currentColor(), QColor(0xCC, 0xCC, 0xCC));
  time.advance(299ms);
  EXPECT_TRUE(tips.isEmpty());
  time.advance(1ms);
  EXPECT_EQ(tips, QStringList{u"Refresh"_s});

  // Leaving before the delay ends shows nothing.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&button, &leave);
  EXPECT_EQ(button.currentColor(), QColor(0xEE, 0xEE, 0xEE));
  QCoreApplication::sendEvent(&button, &enter);
  time.advance(200ms);
  QCoreApplication::sendEvent(&button, &leave);
  time.advance(500ms);
  EXPECT_EQ(tips.size(), 1);

  QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
  EXPECT_EQ(pressed, 1);
}

TEST(MenuButtonTest, ADisabledButtonLooksFadedAndTakesNoPress) {
  testing::ManualClock time;
  QPixmap solid(18, 18);
  solid.fill(QColor(0x20, 0x46, 0x3B));
  const MenuButtonStyle look{.color = QColor(0xEE, 0xEE, 0xEE), .hoverColor = QColor(0xCC, 0xCC, 0xCC), .icon = QIcon(solid)};
  int pressed = 0;
  const struct {
    const char* what;
    bool hasAction;
    bool enabled;
  } cases[] = {{"enabled", true, true}, {"disabled by its owner", true, false}, {"made without an action", false, false}};
  std::optional<QImage> enabledLook;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuButton button(c.hasAction ? std::function<void()>([&] { ++pressed; }) : std::function<void()>(), look, time.clock());
    if (c.hasAction) button.setEnabled(c.enabled);
    button.show();
    EXPECT_EQ(button.isEnabled(), c.enabled);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    const QImage shown = button.grab().toImage();
    const QColor centre = shown.pixelColor(shown.rect().center());
    if (c.enabled) {
      enabledLook = shown;
      EXPECT_EQ(centre.rgb(), QColor(0x20, 0x46, 0x3B).rgb());
    } else {
      ASSERT_TRUE(enabledLook.has_value());
      EXPECT_NE(shown, *enabledLook) << "a disabled button looks like an enabled one";
      EXPECT_GT(centre.lightness(), QColor(0x20, 0x46, 0x3B).lightness() + 40) << "its mark is not faded";
    }
    const int before = pressed;
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(pressed, before + (c.enabled ? 1 : 0));
  }
}

TEST(FingerprintTest, CopiesAndConfirmsOrSaysThereIsNone) {
  QWidget overlay;
  overlay.resize(400, 300);
  testing::ManualClock time;
  QStringList clipboard;
  FingerprintEnv env{.setClipboardText = [&](const QString& text) { clipboard << text; },
                     .toastOverlay = &overlay,
                     .clock = time.clock(),
                     .translate = [](const QString& text) -> QString { return u"<"_s + text + u">"_s; }};
  onCopyFingerprint(u"ab:cd"_s, env);
  EXPECT_EQ(clipboard, QStringList{u"ab:cd"_s});
  auto toasts = overlay.findChildren<QLabel*>(u"toast"_s);
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_EQ(toasts[0]->text(), u"ab:cd\n<Copied>"_s);

  onCopyFingerprint(QString(), env);
  EXPECT_EQ(clipboard.size(), 1) << "nothing is copied for an empty fingerprint";
  toasts = overlay.findChildren<QLabel*>(u"toast"_s);
  ASSERT_EQ(toasts.size(), 2);
  EXPECT_EQ(toasts[1]->text(), u"<no fingerprints>"_s);
}

TEST(RemoteBlockTest, BlocksPointerAndFocusWhileTheFlagIsSet) {
  auto flag = std::make_shared<ObservableFlag>(false);
  auto* child = new QWidget();
  auto* field = new QLineEdit(child);
  field->setGeometry(0, 0, 200, 30);
  int probes = 0;
  bool probeAnswer = true;
  std::unique_ptr<RemoteBlock> block(buildRemoteBlock(flag, child, true, [&](std::function<void(bool)> set) {
    ++probes;
    set(probeAnswer);
    return []() -> QCoro::Task<void> { co_return; }();
  }));
  block->resize(300, 100);
  block->show();
  const QPoint inField(10, 10);
  EXPECT_EQ(block->childAt(inField), field);

  // Entering asks the probe, which sets the flag: the field stops taking pointer and keys.
  field->setFocus();
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(block.get(), &enter);
  EXPECT_EQ(probes, 1);
  EXPECT_TRUE(flag->value());
  EXPECT_TRUE(block->isBlocked());
  EXPECT_NE(block->childAt(inField), field);
  EXPECT_EQ(field->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(field->hasFocus());
  // The child still draws, under a black layer at half opacity.
  EXPECT_TRUE(field->isVisible());
  const QColor masked = block->grab().toImage().pixelColor(250, 80);
  EXPECT_LT(masked.lightness(), 160) << masked.name().toStdString();

  // Leaving clears the flag and gives everything back.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(block.get(), &leave);
  EXPECT_FALSE(flag->value());
  EXPECT_EQ(block->childAt(inField), field);
  EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);
  EXPECT_GT(block->grab().toImage().pixelColor(250, 80).lightness(), 200);

  // A flag set by someone else blocks as well.
  flag->set(true);
  EXPECT_TRUE(block->isBlocked());

  std::unique_ptr<InputBlocker> plain(preventMouseKeyBuilder(true, new QPushButton(u"x"_s)));
  EXPECT_EQ(plain->child()->focusPolicy(), Qt::NoFocus);
  plain->setBlocked(false);
  EXPECT_EQ(plain->child()->focusPolicy(), Qt::StrongFocus);
}

class PrinterNamesTest : public testing::StandinTest {};

TEST_F(PrinterNamesTest, ReadsTheCoreAndDropsTheOwnPrinter) {
  testing::queueAnswer("main_get_printer_names", R"(["Laser","Marovane Printer","Inkjet"])");
  EXPECT_EQ(getPrinterNames(bridge, u"Marovane"_s), (QStringList{u"Laser"_s, u"Inkjet"_s}));
  testing::queueAnswer("main_get_printer_names", "");
  EXPECT_TRUE(getPrinterNames(bridge, u"Marovane"_s).isEmpty());
}

}  // namespace
}  // namespace marovane::ui

#include "common/view_elements/fit_text_label.h"

namespace marovane::ui {
namespace {

TEST(FitTextLabel, ALongTextShrinksItsFontToFitAndAShortOneKeepsIt) {
  QFont font;
  font.setPixelSize(12);
  const QString longText = QStringLiteral("H264 hardware encoder, 4:4:4, 60 fps, target 12000 kb");
  const QFont fitted = fontToFit(font, longText, 80);
  EXPECT_LT(fitted.pixelSize(), 12);
  EXPECT_LE(QFontMetricsF(fitted).horizontalAdvance(longText), 80);
  EXPECT_EQ(fontToFit(font, QStringLiteral("0ms"), 80).pixelSize(), 12);
}

TEST(PaintedPanelTest, TranslucentColoursArePaintedAsTheyShowOverTheWindow) {
  const struct {
    QColor top;
    QColor over;
    QColor shown;
  } cases[] = {{QColor(0, 0, 0, 30), QColor(Qt::white), QColor(225, 225, 225)},
               {QColor(0, 0, 0, 0), QColor(10, 20, 30), QColor(10, 20, 30)},
               {QColor(200, 100, 0), QColor(Qt::white), QColor(200, 100, 0)},
               {QColor(255, 255, 255, 128), QColor(Qt::black), QColor(128, 128, 128)}};
  for (const auto& c : cases) EXPECT_EQ(opaqueOver(c.top, c.over), c.shown) << c.top.name(QColor::HexArgb).toStdString();

  QWidget window;
  QPalette colours = window.palette();
  colours.setColor(QPalette::Window, Qt::white);
  window.setPalette(colours);
  window.resize(60, 60);
  auto* line = new PaintedPanel({.fill = QColor(0, 0, 0, 30), .outline = {}, .radius = 0}, &window);
  line->setGeometry(0, 0, 1, 60);
  auto* card = new PaintedPanel({.fill = {}, .outline = QColor(0, 0, 0, 30), .radius = 8}, &window);
  card->setGeometry(10, 10, 40, 40);
  const QImage shown = window.grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 30), QColor(225, 225, 225));
  // The outline's straight edges are one sharp opaque pixel; inside and the rounded-off corner
  // stay the window's.
  EXPECT_EQ(shown.pixelColor(30, 10), QColor(225, 225, 225));
  EXPECT_EQ(shown.pixelColor(10, 30), QColor(225, 225, 225));
  EXPECT_EQ(shown.pixelColor(30, 11), QColor(Qt::white));
  EXPECT_EQ(shown.pixelColor(30, 30), QColor(Qt::white));
  EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::white));
}

}  // namespace
}  // namespace marovane::ui
