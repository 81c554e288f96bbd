// The home page's boards and cards as the user meets them: a permission card that goes once the
// permission is granted, the password board in each approval mode, and the ID copied as shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <fstream>
#include <optional>

#include "common/refresh_wrapper/refresh_wrapper.h"
#include "common/refresh_wrapper/window_reload.h"
#include "common/widgets/animated_rotation_widget/animated_rotation_widget.h"
#include "common/window_context/window_context.h"
#include "desktop/pages/desktop_home_page/desktop_home_page.h"
#include "common/view_elements/remote_block.h"
#include "desktop/pages/connection_page/connection_page.h"
#include "desktop/pages/desktop_home_page/home_page_state.h"
#include "desktop/pages/desktop_home_page/set_password_dialog.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "desktop/screen/desktop_tab_page.h"
#include "models/tab_controller/desktop_tab_controller.h"
#include "desktop/widgets/button/fixed_width_button.h"
#include "libmarovane_behaviour_controls.h"
#include "libmarovane_test_controls.h"
#include "models/global_models/global_models.h"
#include "models/session_model/ffi.h"
#include "models/session_model/session_registry.h"
#include "models/state_global/state_global.h"
#include "orlena_theme/contrast.h"
#include "orlena_theme/my_theme.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class DesktopHomePageTest : public StandinTest {
 protected:
  void TearDown() override {
    tabs.reset();
    page.reset();
    context.reset();
    ::unsetenv("MAROVANE_STANDIN_CONFIG");
    StandinTest::TearDown();
  }
  // A window on a core of this build configuration.
  void startWindow(const std::string& configuration) {
    config.emplace();
    const std::string path = QString(config->path() + u"/standin.json"_s).toStdString();
    std::ofstream(path) << configuration;
    ::setenv("MAROVANE_STANDIN_CONFIG", path.c_str(), 1);
    mvtest_restart_core();
    context = startedWindow(time.clock());
    ASSERT_TRUE(context);
    initGlobalFFI(*context);
  }
  void start(const std::string& configuration) {
    startWindow(configuration);
    page = std::make_unique<DesktopHomePage>(*context);
    page->resize(1000, 700);
    page->show();
  }
  void settleFor(std::chrono::milliseconds by) {
    time.advance(by);
    for (int i = 0; i < 8; ++i) deliverReplies();
  }

  void setOption(const char* key, const char* value) {
    auto done = settle(bridge.mainSetOption(QString::fromUtf8(key), QString::fromUtf8(value)));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  }
  // A click as the window system delivers it, to whatever is on top at the control's middle.
  static void clickThroughTheWindow(QWidget* control) {
    QWidget* top = control->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, control->mapTo(top, control->rect().center()));
  }

  ManualClock time;
  std::optional<QTemporaryDir> config;
  std::unique_ptr<WindowContext> context;
  std::unique_ptr<DesktopHomePage> page;
  std::unique_ptr<QWidget> tabs;  // a main window's root page
};

TEST_F(DesktopHomePageTest, ConfigureOnAPermissionGrantedAfterThePromptRemovesTheCardWithinASecond) {
  start(R"({"macos_permissions": {"screen_recording": "after_prompt"}})");
  settleFor(0ms);
  auto* configure = page->findChild<FixedWidthButton*>(u"cardButton"_s);
  ASSERT_NE(configure, nullptr);
  EXPECT_EQ(configure->label(), u"Configure"_s);
  configure->click();
  EXPECT_TRUE(page->state().watchScreenRecording);
  settleFor(1100ms);
  EXPECT_FALSE(page->state().watchScreenRecording);
  EXPECT_EQ(page->findChild<FixedWidthButton*>(u"cardButton"_s), nullptr);
}

// A card stays what it is while the window's focus, service status or connection count change:
// its button keeps the keyboard focus, and a press that spans such a change is not lost. A new
// update URL brings the update card.
TEST_F(DesktopHomePageTest, ACardIsRebuiltOnlyWhenTheUpdateUrlChanges) {
  start(R"({"installed": true, "installed_daemon": true, "update": {"version": "9.9.9"},
            "macos_permissions": {"screen_recording": "denied"}})");
  settleFor(0ms);
  auto* configure = page->findChild<FixedWidthButton*>(u"cardButton"_s);
  ASSERT_NE(configure, nullptr);
  page->activateWindow();
  configure->setFocus();
  StateGlobal& state = context->stateGlobal();
  state.setFocused(true);
  state.setFocused(false);
  state.setSvcStatus(SvcStatus::ready);
  state.setVideoConnCount(1);
  settleFor(1100ms);
  EXPECT_EQ(page->findChild<FixedWidthButton*>(u"cardButton"_s), configure);
  EXPECT_TRUE(configure->hasFocus());
  state.setUpdateUrl(u"https://example.invalid/r/9.9.9.dmg"_s);
  auto* update = page->findChild<FixedWidthButton*>(u"cardButton"_s);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->label(), u"Update"_s);
}

// In an installed program "Update" hands the update URL to the window's update handler.
TEST_F(DesktopHomePageTest, UpdateOnTheUpdateCardHandsTheUpdateUrlToTheUpdateHandler) {
  start(R"({"installed": true, "installed_daemon": true, "update": {"version": "9.9.9"}})");
  context->stateGlobal().setUpdateUrl(u"https://example.invalid/r/9.9.9.dmg"_s);
  settleFor(1100ms);
  QStringList handled;
  page->state().handleUpdate = [&](const QString& url) { handled << url; };
  auto* update = page->findChild<FixedWidthButton*>(u"cardButton"_s);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->label(), u"Update"_s);
  update->click();
  EXPECT_EQ(handled, QStringList{u"https://example.invalid/r/9.9.9.dmg"_s});
}

// The window of an incoming-only build is the left pane's width plus 2 px: a status text wider
// than the pane wraps inside it instead of widening the window.
TEST_F(DesktopHomePageTest, AnIncomingOnlyWindowKeepsThePanesWidthWhateverItsTextsAsk) {
  start(R"({"build-flags": {"incoming-only": true}})");
  auto window = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page.release());
  window->show();
  settleFor(400ms);
  settleFor(400ms);
  EXPECT_EQ(window->width(), 282);
  EXPECT_GT(window->height(), 38);
}

// A language chosen while the page shows: once the window rebuilds, the boards, the tip, the
// connection card and the card of the moment read in it.
TEST_F(DesktopHomePageTest, ItsTextsFollowAChangeOfLanguage) {
  startWindow(R"({"core_error": "disk full", "languages": [{"code": "es", "name": "Espanol", "texts": {
      "Your Desktop": "Tu escritorio", "ID": "Id.", "One-time Password": "Contrasena de un solo uso",
      "Refresh Password": "Actualizar contrasena", "Control Remote Desktop": "Controlar escritorio remoto",
      "Connect": "Conectar", "Enter Remote ID": "Introduce el ID remoto", "disk full": "disco lleno"}}]})");
  auto* shown = new DesktopHomePage(*context);
  tabs = std::make_unique<RefreshWrapper>(*context, shown);
  tabs->resize(1000, 700);
  tabs->show();
  settleFor(0ms);
  const auto texts = [&] {
    QStringList all;
    for (auto* label : shown->findChildren<QLabel*>()) {
      if (label->isVisibleTo(shown) && !label->text().isEmpty()) all.append(label->text());
    }
    for (auto* button : shown->findChildren<QPushButton*>()) all.append(button->text());
    // The ID field has the keys once the page shows, and its hint shows once they leave it.
    for (auto* field : shown->findChildren<QLineEdit*>()) {
      field->clearFocus();
      all.append(field->placeholderText());
    }
    for (auto* view : shown->findChildren<QWidget*>(u"refreshPassword"_s)) all.append(view->toolTip());
    return all;
  };
  const QStringList english{u"Your Desktop"_s, u"ID"_s, u"One-time Password"_s, u"Refresh Password"_s,
                            u"Control Remote Desktop"_s, u"Connect"_s, u"Enter Remote ID"_s, u"disk full"_s};
  for (const QString& text : english) EXPECT_TRUE(texts().contains(text)) << text.toStdString();

  auto chosen = settle(bridge.mainSetLocalOption(u"lang"_s, u"es"_s));
  ASSERT_TRUE(pumpUntil([&] { return chosen->done; }));
  reloadCurrentWindow(*context);
  settleFor(0ms);
  const QStringList spanish{u"Tu escritorio"_s, u"Id."_s, u"Contrasena de un solo uso"_s, u"Actualizar contrasena"_s,
                            u"Controlar escritorio remoto"_s, u"Conectar"_s, u"Introduce el ID remoto"_s, u"disco lleno"_s};
  const QStringList now = texts();
  for (const QString& text : spanish) EXPECT_TRUE(now.contains(text)) << text.toStdString();
  for (const QString& text : english) EXPECT_FALSE(now.contains(text)) << text.toStdString();
}

TEST_F(DesktopHomePageTest, ThePasswordBoardFollowsTheApprovalMode) {
  start("{}");
  ServerModel& server = globalModels(*context).server;
  auto set = [&](const char* key, const char* value) {
    auto done = settle(bridge.mainSetOption(QString::fromUtf8(key), QString::fromUtf8(value)));
    ASSERT_TRUE(pumpUntil([&] { return done->done; }));
  };
  struct Case {
    const char* approve;
    const char* method;
    bool oneTime;
  };
  const Case cases[] = {{"click", "", false}, {"password", "use-both-passwords", true}, {"", "use-permanent-password", false}};
  for (const Case& c : cases) {
    set("approve-mode", c.approve);
    set("verification-method", c.method);
    auto polled = settle(server.updatePasswordModel());
    ASSERT_TRUE(pumpUntil([&] { return polled->done; }));
    EXPECT_EQ(page->oneTimePassword(), c.oneTime) << c.approve;
    EXPECT_EQ(page->findChild<QWidget*>(u"refreshPassword"_s)->isVisible(), c.oneTime) << c.approve;
  }
  // A double click on a password that is not a one-time one copies nothing.
  QGuiApplication::clipboard()->setText(u"before"_s);
  QTest::mouseDClick(page->passwordText(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
  page->idText()->setText(u"123 456 789"_s);
  QTest::mouseDClick(page->idText(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), u"123 456 789"_s);
}

// The colour of an icon's solid strokes.
QColor strokeColour(const QIcon& icon, int size) {
  const QImage image = icon.pixmap(size, size).toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == 255) return QColor(image.pixel(x, y));
    }
  }
  return {};
}

// Built before it has its height, the left pane must not show a scroll bar in its first frame
// when its content fits; once shown, its bar follows its content again.
TEST_F(DesktopHomePageTest, TheLeftPaneShowsNoScrollBarInItsFirstFrameWhenItsContentFits) {
  startWindow("{}");
  page = std::make_unique<DesktopHomePage>(*context);
  QCoreApplication::sendPostedEvents();
  auto* pane = qobject_cast<QScrollArea*>(page->leftPane());
  ASSERT_NE(pane, nullptr);
  page->resize(1000, 700);
  page->show();
  EXPECT_FALSE(pane->verticalScrollBar()->isVisible()) << "in the first frame";
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(pane->verticalScrollBar()->isVisible());
  EXPECT_EQ(pane->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(DesktopHomePageTest, TheBoardsMarksShareTheirSizeAndColoursUnderThePointerAndAtRest) {
  start("{}");
  auto* edit = page->findChild<QToolButton*>(u"changePassword"_s);
  auto* refresh = page->findChild<QWidget*>(u"refreshPassword"_s);
  auto* settings = page->findChild<QToolButton*>(u"idBoardSettings"_s);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(refresh, nullptr);
  ASSERT_NE(settings, nullptr);
  auto* refreshMark = qobject_cast<AnimatedRotationWidget*>(refresh);
  ASSERT_NE(refreshMark, nullptr);
  // The ID board's settings button is a drawn mark like the password board's, not a glyph.
  EXPECT_TRUE(settings->text().isEmpty());
  EXPECT_EQ(settings->iconSize(), edit->iconSize());
  for (const bool hovered : {false, true, false}) {
    SCOPED_TRACE(hovered ? "under the pointer" : "at rest");
    for (QWidget* mark : std::initializer_list<QWidget*>{edit, refresh, settings}) {
      if (hovered) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(mark, &enter);
      } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(mark, &leave);
      }
    }
    EXPECT_EQ(strokeColour(edit->icon(), 16).rgb(), strokeColour(QIcon(refreshMark->picture()), 16).rgb());
    EXPECT_EQ(strokeColour(settings->icon(), 16).rgb(), strokeColour(edit->icon(), 16).rgb());
  }
  // At rest in the theme's hint colour, which reads on the light board; the light grey that a
  // dark board's marks rest in would all but vanish there.
  const QPalette& theme = context->theme().current().palette;
  EXPECT_EQ(strokeColour(edit->icon(), 16).rgb(), theme.color(QPalette::PlaceholderText).rgb());
  EXPECT_GE(contrastRatio(strokeColour(edit->icon(), 16), theme.color(QPalette::Window)), kReadableRatio);
}

TEST_F(DesktopHomePageTest, AnOutgoingOnlyWindowsSettingsMarkIsDrawnAtFullSize) {
  start(R"({"build-flags": {"outgoing-only": true}})");
  auto* settings = page->findChild<QToolButton*>(u"homeSettings"_s);
  ASSERT_NE(settings, nullptr);
  const int size = settings->iconSize().width();
  EXPECT_GE(size, 20);
  EXPECT_GE(drawnRows(settings->icon().pixmap(size, size).toImage()), size * 3 / 4);
}

TEST_F(DesktopHomePageTest, TheSetPasswordDialogHasTheDialogKitsTitleAndFields) {
  start("{}");
  globalFFI(*context)->dialogManager().setOverlayState(page.get());
  auto opened = settle(setPasswordDialog(*context));
  ASSERT_TRUE(pumpUntil([&] { return opened->done && page->findChild<QLineEdit*>(u"confirmation"_s) != nullptr; }));
  auto* title = page->findChild<QLabel*>(u"dialogTitle"_s);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), u"Set Password"_s);
  EXPECT_EQ(title->font().pixelSize(), 21);
  for (const QString& name : {u"password"_s, u"confirmation"_s}) {
    auto* field = page->findChild<QLineEdit*>(name);
    ASSERT_NE(field, nullptr);
    EXPECT_NE(qobject_cast<DialogTextField*>(field->parentWidget()), nullptr) << name.toStdString();
  }
  // A mismatch shows under the confirmation's own field.
  QLineEdit* confirmation = page->findChild<QLineEdit*>(u"confirmation"_s);
  confirmation->setText(u"Abcdefg1"_s);
  QTest::keyClick(confirmation, Qt::Key_Return);
  auto* error = page->findChild<QLabel*>(u"confirmationError"_s);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text(), u"Prompt: The confirmation is not identical."_s);
  EXPECT_TRUE(confirmation->parentWidget()->isAncestorOf(error));
  globalFFI(*context)->dialogManager().dismissAll();
}

// While a controlling peer moves this machine's mouse, and remote changes are not allowed (the
// default), the page is dimmed and its controls hear nothing: no new password, no connection.
TEST_F(DesktopHomePageTest, WhileAPeerMovesTheMouseThePageIsDimmedAndItsControlsDoNothing) {
  struct Case {
    const char* what;
    const char* allowRemoteChanges;  // "allow-remote-config-modification"
    bool blocked;
  };
  const Case cases[] = {{"remote changes not allowed", "", true}, {"remote changes allowed", "Y", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page.reset();
    start(R"({"remote_mouse_input": true})");
    setOption("allow-remote-config-modification", c.allowRemoteChanges);
    settleFor(0ms);
    QTest::keyClicks(page->connectionPage()->idField(), u"123456789"_s);
    QWidget* refresh = page->findChild<QWidget*>(u"refreshPassword"_s);
    auto* connect = page->findChild<QPushButton*>(u"connectButton"_s);
    ASSERT_TRUE(refresh && connect && refresh->isVisible());
    const QPoint inLeftPane = page->leftPane()->mapTo(page.get(), QPoint(100, page->leftPane()->height() - 20));
    const int lightBefore = page->grab().toImage().pixelColor(inLeftPane).lightness();

    // The pointer comes in: the core is asked whether the mouse moves from the remote side.
    mvtest_reset();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(page->remoteBlock(), &enter);
    ASSERT_TRUE(pumpUntil([] { return !journalCalls("main_get_option").empty(); }));
    for (int i = 0; i < 8; ++i) deliverReplies();
    settleFor(120ms);
    if (c.blocked) {
      ASSERT_TRUE(pumpUntil([&] { return page->state().block()->value(); }));
    }
    EXPECT_EQ(page->state().block()->value(), c.blocked);
    EXPECT_EQ(page->remoteBlock()->isBlocked(), c.blocked);
    const int lightAfter = page->grab().toImage().pixelColor(inLeftPane).lightness();
    if (c.blocked) {
      EXPECT_LT(lightAfter, lightBefore * 3 / 4) << "dimmed";
    } else {
      EXPECT_EQ(lightAfter, lightBefore);
    }

    mvtest_reset();
    clickThroughTheWindow(refresh);
    clickThroughTheWindow(connect);
    for (int i = 0; i < 8; ++i) deliverReplies();
    const std::size_t reached = c.blocked ? 0u : 1u;
    EXPECT_EQ(journalCalls("main_update_temporary_password").size(), reached);
    EXPECT_EQ(journalCalls("main_handle_relay_id").size(), reached);
  }
}

// An incoming-only window gives Settings its own resizable size, wherever Settings is opened
// from; while Settings shows, the home page does not fit the window to itself, and back on Home
// the window has the size fitted to the page, not the one it started with.
TEST_F(DesktopHomePageTest, AnIncomingOnlyWindowOpensSettingsAtItsOwnSizeAndGoesBackToTheFittedHome) {
  // With a card on the page, which refits the window whenever the cards are rebuilt.
  startWindow(R"({"build-flags": {"incoming-only": true}, "core_error": "disk full"})");
  auto* root = new DesktopTabPage(*context);
  tabs = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(tabs.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root);
  tabs->show();
  settleFor(400ms);
  settleFor(400ms);
  auto* home = qobject_cast<DesktopHomePage*>(root->controller().widget(u"Home"_s));
  ASSERT_NE(home, nullptr);
  const QSize homeSize = tabs->size();
  EXPECT_EQ(homeSize.width(), 282);
  EXPECT_EQ(tabs->minimumSize(), tabs->maximumSize()) << "fixed on Home";
  ASSERT_NE(homeSize, QSize(282, 338)) << "the page's own height, not the size at start";

  for (const char* opener : {"changePassword", "idBoardSettings"}) {
    SCOPED_TRACE(opener);
    auto* button = home->findChild<QToolButton*>(QString::fromUtf8(opener));
    ASSERT_NE(button, nullptr);
    button->click();
    settleFor(0ms);
    EXPECT_EQ(root->controller().state().selected, 1);
    EXPECT_EQ(tabs->size(), QSize(768, 600));
    EXPECT_NE(tabs->minimumSize(), tabs->maximumSize()) << "resizable";
    // Something the home page shows changes meanwhile.
    Q_EMIT home->state().rebuildRequested();
    settleFor(400ms);
    EXPECT_EQ(tabs->size(), QSize(768, 600));
    root->controller().jumpTo(0);
    settleFor(400ms);
    EXPECT_EQ(tabs->size(), homeSize);
    EXPECT_EQ(tabs->minimumSize(), tabs->maximumSize());
  }
}

}  // namespace
}  // namespace marovane::ui::testing
