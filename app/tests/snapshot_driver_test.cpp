// The snapshot tool's step driver: its steps read, press and type into a window as a user does,
// knowing controls only by their accessible names, texts and tooltips.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "base/accessible_role.h"
#include "control_walk.h"
#include "front_window.h"
#include "shell_test_support.h"
#include "snapshot_steps.h"
#include "step_driver.h"

namespace {

using namespace Qt::StringLiterals;
using marovane::ui::setAccessibleChecked;
using marovane::ui::setAccessibleRole;
using marovane::ui::testing::pumpUntil;
using Kind = SnapshotStep::Kind;

std::string joined(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

TEST(SnapshotStepsTest, StepsComeBeforeTheLaunchArguments) {
  struct Case {
    QStringList arguments;
    std::vector<SnapshotStep> steps;
    QStringList launch;
  };
  const std::vector<Case> cases{
      {{u"--wait"_s, u"200"_s, u"--click"_s, u"Display Settings"_s, u"--texts"_s, u"marovane://connection/new/123"_s},
       {{Kind::Wait, u"200"_s}, {Kind::Click, u"Display Settings"_s}, {Kind::Texts, {}}},
       {u"marovane://connection/new/123"_s}},
      // Launch options of the app itself are no steps, and nothing after them is one.
      {{u"--controls"_s, u"--connect"_s, u"123"_s, u"--texts"_s}, {{Kind::Controls, {}}}, {u"--connect"_s, u"123"_s, u"--texts"_s}},
      {{u"--menu"_s, u"Display Settings"_s, u"--tab-menu"_s, u"--right-click"_s, u"123"_s, u"--input"_s, u"ab"_s, u"--key"_s, u"Ctrl+X"_s},
       {{Kind::Menu, u"Display Settings"_s},
        {Kind::TabMenu, {}},
        {Kind::RightClick, u"123"_s},
        {Kind::Input, u"ab"_s},
        {Kind::Key, u"Ctrl+X"_s}},
       {}},
      {{u"--touch"_s, u"tap 0.5 0.5"_s, u"--touch"_s, u"pinch 0.5 0.5 1.5"_s, u"marovane://view-camera/123"_s},
       {{Kind::Touch, u"tap 0.5 0.5"_s}, {Kind::Touch, u"pinch 0.5 0.5 1.5"_s}},
       {u"marovane://view-camera/123"_s}},
      {{u"--settings"_s, u"about"_s, u"--controls"_s, u"--close-window"_s},
       {{Kind::Settings, u"about"_s}, {Kind::Controls, {}}, {Kind::CloseWindow, {}}},
       {}},
      {{u"--file-panes"_s, u"--send"_s, u"notes.txt"_s, u"marovane://file-transfer/123"_s},
       {{Kind::FilePanes, {}}, {Kind::Send, u"notes.txt"_s}},
       {u"marovane://file-transfer/123"_s}},
      {{u"--add-tunnel"_s, u"8000:::1:22"_s, u"--hold"_s, u"120"_s, u"marovane://port-forward/123"_s},
       {{Kind::AddTunnel, u"8000:::1:22"_s}, {Kind::Hold, u"120"_s}},
       {u"marovane://port-forward/123"_s}},
      {{u"--ab-start"_s, uR"({"op":"changeAlias","id":"1","alias":"A"})"_s, u"--ab-call"_s, uR"({"op":"addressBookNames"})"_s},
       {{Kind::AbStart, uR"({"op":"changeAlias","id":"1","alias":"A"})"_s}, {Kind::AbCall, uR"({"op":"addressBookNames"})"_s}},
       {}},
      {{u"--update"_s, u"http://127.0.0.1:8000/releases/Marovane-2.0.dmg"_s, u"--await-download"_s, u"--permissions"_s,
        u"--controls"_s},
       {{Kind::Update, u"http://127.0.0.1:8000/releases/Marovane-2.0.dmg"_s}, {Kind::AwaitDownload, {}}, {Kind::Permissions, {}},
        {Kind::Controls, {}}},
       {}},
      // The peer tab is chosen before the actions, wherever it is given.
      {{u"--click"_s, u"Select"_s, u"--peer-tab"_s, u"fav"_s, u"--cards"_s, u"--tags-menu"_s},
       {{Kind::PeerTab, u"fav"_s}, {Kind::Click, u"Select"_s}, {Kind::Cards, {}}, {Kind::TagsMenu, {}}},
       {}},
      {{u"--peer-tab"_s, u"recent"_s, u"--card-menu"_s, u"123456789"_s, u"--click"_s, u"Rename"_s},
       {{Kind::PeerTab, u"recent"_s}, {Kind::CardMenu, u"123456789"_s}, {Kind::Click, u"Rename"_s}},
       {}},
      {{u"--shot"_s, u"after-connect_2"_s, u"--front"_s, u"main"_s, u"--front"_s, u"remote"_s, u"--type-terminal"_s, u"ls\\r"_s,
        u"marovane://connection/new/123"_s},
       {{Kind::Shot, u"after-connect_2"_s}, {Kind::Front, u"main"_s}, {Kind::Front, u"remote"_s}, {Kind::TypeTerminal, u"ls\\r"_s}},
       {u"marovane://connection/new/123"_s}},
      {{u"--theme"_s, u"dark"_s, u"--contrast"_s, u"--install"_s}, {{Kind::Theme, u"dark"_s}, {Kind::Contrast, {}}}, {u"--install"_s}},
      {{u"--frame"_s, u"remote"_s, u"--move"_s, u"remote"_s, u"100,-20"_s, u"--close"_s, u"main"_s},
       {{Kind::Frame, u"remote"_s}, {Kind::Move, u"remote"_s, u"100,-20"_s}, {Kind::Close, u"main"_s}},
       {}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    const ParsedSnapshotArguments parsed = parseSnapshotArguments(c.arguments);
    ASSERT_TRUE(parsed.arguments) << qPrintable(c.arguments.join(u' ')) << ": " << qPrintable(parsed.error);
    EXPECT_FALSE(parsed.arguments->trace);
    EXPECT_EQ(parsed.arguments->steps, c.steps) << qPrintable(c.arguments.join(u' '));
    EXPECT_EQ(parsed.arguments->launchArguments, c.launch) << qPrintable(c.arguments.join(u' '));
  }
  for (const QStringList& bad : {QStringList{u"--click"_s}, QStringList{u"--wait"_s, u"soon"_s}, QStringList{u"--wait"_s, u"-5"_s},
                                 QStringList{u"--texts"_s, u"--key"_s}, QStringList{u"--send"_s}, QStringList{u"--update"_s},
                                 QStringList{u"--settings"_s}, QStringList{u"--peer-tab"_s},
                                 QStringList{u"--login"_s, u"ana"_s}, QStringList{u"--login"_s, u"a"_s, u"p"_s, u"--code"_s},
                                 QStringList{u"--hold"_s, u"long"_s}, QStringList{u"--add-tunnel"_s, u"8000:22"_s},
                                 QStringList{u"--add-tunnel"_s, u"8000:localhost:"_s},
                                 QStringList{u"--ab-call"_s, uR"({"id":"1"})"_s}, QStringList{u"--ab-call"_s, u"[1]"_s},
                                 QStringList{u"--ab-start"_s, uR"({"op":"getdefaultSharedPassword"})"_s},
                                 // A label names files; --front knows two windows.
                                 QStringList{u"--shot"_s, u"../main"_s}, QStringList{u"--shot"_s, u""_s},
                                 QStringList{u"--front"_s, u"settings"_s}, QStringList{u"--type-terminal"_s},
                                 // --theme knows the choices of the General tab.
                                 QStringList{u"--theme"_s, u"blue"_s},
                                 // --frame, --move and --close know the same two; a move goes to a point.
                                 QStringList{u"--frame"_s, u"cm"_s}, QStringList{u"--close"_s, u"settings"_s},
                                 QStringList{u"--move"_s, u"remote"_s, u"100"_s},
                                 QStringList{u"--move"_s, u"remote"_s, u"1,2,3"_s},
                                 QStringList{u"--move"_s, u"main"_s}}) {
    const ParsedSnapshotArguments parsed = parseSnapshotArguments(bad);
    EXPECT_FALSE(parsed.arguments) << qPrintable(bad.join(u' '));
    EXPECT_FALSE(parsed.error.isEmpty());
  }
}

TEST(SnapshotStepsTest, AccountStepsAreTheStepsAUserTakes) {
  const std::vector<SnapshotStep> typed{{Kind::OpenLogin, {}},           {Kind::Click, u"Username"_s},
                                        {Kind::Key, u"Ctrl+A"_s},        {Kind::Input, u"bob"_s},
                                        {Kind::Click, u"Password"_s},    {Kind::Key, u"Ctrl+A"_s},
                                        {Kind::Input, u"pw"_s, {}, true}, {Kind::Key, u"Enter"_s}};
  std::vector<SnapshotStep> withCode = typed;
  withCode.push_back({Kind::AwaitDialog, u"Verification code"_s});
  withCode.push_back({Kind::Input, u"123456"_s});
  withCode.push_back({Kind::AwaitLogin, {}});
  std::vector<SnapshotStep> plain = typed;
  plain.push_back({Kind::AwaitLogin, {}});
  plain.push_back({Kind::Texts, {}});
  struct Case {
    QStringList arguments;
    std::vector<SnapshotStep> steps;
  };
  const std::vector<Case> cases{
      {{u"--dialog"_s, u"login"_s}, {{Kind::OpenLogin, u"picture"_s}}},
      {{u"--dialog"_s, u"set-password"_s}, {{Kind::Dialog, u"set-password"_s}}},
      {{u"--dialog"_s, u"logout"_s}, {{Kind::Dialog, u"logout"_s}}},
      {{u"--login"_s, u"bob"_s, u"pw"_s, u"--code"_s, u"123456"_s}, withCode},
      {{u"--login"_s, u"bob"_s, u"pw"_s, u"--texts"_s}, plain},
      {{u"--login-with"_s, u"github"_s}, {{Kind::OpenLogin, {}}, {Kind::ClickProvider, u"github"_s}, {Kind::AwaitLogin, {}}}},
  };
  for (const Case& c : cases) {
    const ParsedSnapshotArguments parsed = parseSnapshotArguments(c.arguments);
    ASSERT_TRUE(parsed.arguments) << qPrintable(parsed.error);
    EXPECT_EQ(parsed.arguments->steps, c.steps) << qPrintable(c.arguments.join(u' '));
    EXPECT_TRUE(parsed.arguments->launchArguments.isEmpty());
  }
}

TEST(SnapshotStepsTest, TheTraceNamesEachStepAsGivenWithoutItsSecrets) {
  const ParsedSnapshotArguments parsed =
      parseSnapshotArguments({u"--click"_s, u"Transfer file"_s, u"--trace"_s, u"--login"_s, u"bob"_s, u"pw-bob"_s,
                              u"--set-password"_s, u"Secret1!"_s, u"Secret1!"_s, u"--file-panes"_s, u"--cm"_s});
  ASSERT_TRUE(parsed.arguments) << qPrintable(parsed.error);
  EXPECT_TRUE(parsed.arguments->trace);
  EXPECT_EQ(parsed.arguments->launchArguments, QStringList{u"--cm"_s});
  QStringList described;
  for (const SnapshotStep& step : parsed.arguments->steps) described << describeStep(step);
  EXPECT_EQ(joined(described), joined({u"--click Transfer file"_s, u"open the login dialog"_s, u"--click Username"_s,
                                       u"--key Ctrl+A"_s, u"--input bob"_s, u"--click Password"_s, u"--key Ctrl+A"_s,
                                       u"--input <hidden 6>"_s, u"--key Enter"_s, u"await the login"_s,
                                       u"--set-password <hidden 8> <hidden 8>"_s, u"--file-panes"_s}));
}

TEST(SnapshotStepsTest, KeysByNameAndWithModifiers) {
  struct Case {
    QString text;
    std::optional<QKeyCombination> key;
  };
  const std::vector<Case> cases{
      {u"Enter"_s, QKeyCombination(Qt::Key_Enter)},
      {u"Escape"_s, QKeyCombination(Qt::Key_Escape)},
      {u"Esc"_s, QKeyCombination(Qt::Key_Escape)},
      {u"Tab"_s, QKeyCombination(Qt::Key_Tab)},
      {u"Down"_s, QKeyCombination(Qt::Key_Down)},
      {u"Up"_s, QKeyCombination(Qt::Key_Up)},
      {u"Backspace"_s, QKeyCombination(Qt::Key_Backspace)},
      {u"Ctrl+X"_s, QKeyCombination(Qt::ControlModifier, Qt::Key_X)},
      {u"Ctrl+Shift+Tab"_s, QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Tab)},
      {u"Key_F5"_s, QKeyCombination(Qt::Key_F5)},
      {u"Nope"_s, std::nullopt},
      {u""_s, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseKey(c.text), c.key) << qPrintable(c.text);
}

TEST(SnapshotStepsTest, RawKeysAreToldFromTexts) {
  for (const QString& key : QStringList{u"rel-mouse-exit-{Cmd+G}-tip"_s, u"id_change_tip"_s, u"invalid_http"_s,
                                        u"save-settings-tip"_s, u"ScrollAuto"_s}) {
    EXPECT_TRUE(looksLikeRawKey(key)) << qPrintable(key);
  }
  for (const QString& text : QStringList{u"Display Settings"_s, u"Show Toolbar"_s, u"123"_s, u"1280x720"_s, u"Ctrl+Alt+Del"_s, u"2024-01-02"_s,
                           u"https://example.org/a_b"_s, u"Scale adaptive"_s, u""_s, u"—"_s, u"Wayland-only"_s,
                                         u"Scrollbar"_s, u"WebRTC"_s, u"macOS"_s}) {
    EXPECT_FALSE(looksLikeRawKey(text)) << qPrintable(text);
  }
}

// A window with a control of every kind, one row each, and a dialog over it.
class FixtureWindow : public QWidget {
 public:
  FixtureWindow() {
    setWindowTitle(QStringLiteral("Fixture"));
    auto* column = new QVBoxLayout(this);
    auto row = [column] {
      auto* line = new QHBoxLayout();
      column->addLayout(line);
      return line;
    };

    auto* tabs = row();
    for (const QString& name : {u"Home"_s, u"Settings"_s}) {
      auto* tab = new QLabel(name);
      setAccessibleRole(tab, QAccessible::PageTab);
      tabs->addWidget(tab);
    }
    setAccessibleChecked(findChild<QLabel*>(), true);

    auto* buttons = row();
    connect_ = new QPushButton(QStringLiteral("Connect"));
    close_ = new QToolButton();
    close_->setToolTip(QStringLiteral("Close"));
    // An icon button named after its picture, with a tooltip of other words.
    chat_ = new QToolButton();
    chat_->setAccessibleName(QStringLiteral("chat2"));
    chat_->setToolTip(QStringLiteral("Open the chat"));
    // A button whose accessible name is not the words it shows.
    accept_ = new QPushButton(QStringLiteral("Accept"));
    accept_->setAccessibleName(QStringLiteral("Accept the request"));
    buttons->addWidget(connect_);
    buttons->addWidget(close_);
    buttons->addWidget(chat_);
    buttons->addWidget(accept_);

    auto* boxes = row();
    auto* remember = new QCheckBox(QStringLiteral("Remember"));
    remember->setChecked(true);
    auto* direct = new QRadioButton(QStringLiteral("Direct"));
    direct->setEnabled(false);
    boxes->addWidget(remember);
    boxes->addWidget(direct);

    auto labelled = [&](const QString& label, QWidget* field) {
      auto* line = row();
      auto* text = new QLabel(label);
      text->setBuddy(field);
      line->addWidget(text);
      line->addWidget(field);
    };
    id_ = new QLineEdit(QStringLiteral("123"));
    labelled(u"ID"_s, id_);
    auto* password = new QLineEdit(QStringLiteral("secret"));
    password->setEchoMode(QLineEdit::Password);
    labelled(u"Password"_s, password);
    auto* theme = new QComboBox();
    theme->addItems({QStringLiteral("Light"), QStringLiteral("Dark")});
    theme->setCurrentIndex(1);
    labelled(u"Theme"_s, theme);
    auto* zoom = new QSlider(Qt::Horizontal);
    zoom->setAccessibleName(QStringLiteral("Zoom"));
    zoom->setValue(40);
    row()->addWidget(zoom);

    help_ = new QLabel(u"Read <a href=\"https://example.org/help\">the help</a>."_s);
    row()->addWidget(help_);

    // A menu row: a button whose state is the box inside it.
    auto* entry = new QPushButton();
    entry->setAccessibleName(QStringLiteral("Scale adaptive"));
    auto* entryRow = new QHBoxLayout(entry);
    auto* radio = new QRadioButton();
    radio->setChecked(true);
    entryRow->addWidget(radio);
    entryRow->addWidget(new QLabel(QStringLiteral("Scale adaptive")));
    entry->setMinimumHeight(40);
    row()->addWidget(entry);

    auto* error = new QLabel(QStringLiteral("Wrong password"));
    setAccessibleRole(error, QAccessible::AlertMessage);
    row()->addWidget(error);

    auto* dialog = new QFrame();
    setAccessibleRole(dialog, QAccessible::Dialog);
    dialog->setAccessibleName(QStringLiteral("Confirm"));
    auto* dialogRow = new QHBoxLayout(dialog);
    ok_ = new QPushButton(QStringLiteral("Connect"));
    dialogRow->addWidget(new QLabel(QStringLiteral("Connect now?")));
    dialogRow->addWidget(ok_);
    row()->addWidget(dialog);

    auto* hidden = new QPushButton(QStringLiteral("Hidden"));
    row()->addWidget(hidden);
    hidden->hide();
  }

  void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }

  QPushButton* connect_;
  QToolButton* close_;
  QToolButton* chat_;
  QPushButton* accept_;
  QLineEdit* id_;
  QLabel* help_;
  QPushButton* ok_;
  int contextMenus = 0;
};

class SnapshotDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<FixtureWindow>();
    window->show();
    ASSERT_TRUE(pumpUntil([this] { return window->isVisible() && window->windowHandle() != nullptr; }));
  }

  // Runs the steps without pauses; the exit code, or none when the run did not end.
  std::optional<int> drive(std::vector<SnapshotStep> steps, bool trace = false) {
    std::optional<int> exitCode;
    StepDriver::Options options;
    options.dir = pictures.path();
    options.trace = trace;
    options.pauseMs = 0;
    options.menuDrawnMs = 0;
    options.controlShownMs = waitMs;
    options.awaitMs = waitMs;
    options.print = [this](const QString& line) { printed << line; };
    options.done = [&exitCode](int code) { exitCode = code; };
    StepDriver driver(&app, std::move(steps), std::move(options));
    driver.start();
    pumpUntil([&] { return exitCode.has_value(); });
    return exitCode;
  }

  QObject app;
  std::unique_ptr<FixtureWindow> window;
  QStringList printed;
  QTemporaryDir pictures;
  int waitMs = 0;  // how long a click and an await wait for what they look for
};

TEST_F(SnapshotDriverTest, AClickAndAnAwaitWaitForWhatComesLater) {
  auto* later = new QPushButton(u"Later"_s, window.get());
  later->hide();
  int presses = 0;
  QObject::connect(later, &QPushButton::clicked, [&] { ++presses; });
  auto* note = new QLabel(u"Saved"_s, window.get());
  note->hide();
  // Both come after the driver first looked for them.
  QObject::connect(later, &QPushButton::clicked, note, &QLabel::show);
  QTimer::singleShot(0, later, &QPushButton::show);
  waitMs = 5000;
  EXPECT_EQ(drive({{Kind::Click, u"Later"_s}, {Kind::Await, u"Saved"_s}}), 0) << joined(printed);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(joined(printed), joined({u"seen: Saved"_s}));

  // What never comes ends the run once the wait is over.
  printed.clear();
  waitMs = 200;
  EXPECT_EQ(drive({{Kind::Await, u"Never"_s}}), StepDriver::kExitFailed);
  EXPECT_EQ(joined(printed), joined({u"error: Never not shown within 0 s"_s}));
}

TEST_F(SnapshotDriverTest, AShotSavesEveryShownWindowUnderItsLabelWithItsTitle) {
  const std::optional<int> exitCode =
      drive({{Kind::Click, u"Close"_s}, {Kind::Shot, u"fixture"_s}, {Kind::Click, u"Nowhere"_s}}, true);
  EXPECT_EQ(exitCode, StepDriver::kExitNoControl);
  // Each step is named before it runs: the last one named is the one that failed.
  EXPECT_EQ(joined(printed), joined({u"step 1: --click Close"_s, u"step 2: --shot fixture"_s, u"shot: fixture 1"_s,
                                     u"step 3: --click Nowhere"_s, u"error: no control Nowhere"_s}));
  const QImage saved(pictures.filePath(u"fixture_1.png"_s));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), window->size());
  EXPECT_EQ(saved.text(u"Title"_s), u"Fixture"_s);
}

// What --front reads on the screen: a window brought forward is painted when the screen shows
// it as it draws itself, not black and not the window that covered it.
TEST(FrontWindowTest, APaintedWindowIsOneTheScreenShowsAsItDrawsItself) {
  const QSize size(40, 30);
  auto filled = [size](QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  };
  QImage drawn = filled(QColor(245, 245, 240));
  for (int x = 0; x < 10; ++x) drawn.setPixel(x, 5, qRgb(20, 20, 20));  // a line of text
  const QImage covering = filled(Qt::red);
  QImage nearlyDrawn = drawn;
  for (int x = 0; x < 40; ++x) nearlyDrawn.setPixel(x, 0, qRgb(0, 0, 255));  // a caret, a toast's edge
  QImage shaded = drawn;
  shaded.fill(QColor(235, 238, 232));  // within a small difference per colour
  struct Case {
    const char* what;
    QImage screen;
    bool painted;
    int black;  // percent
    int asBefore;
    int asDrawn;
  };
  const std::vector<Case> cases{
      {"black, as a window that never repainted", filled(Qt::black), false, 100, 0, 1},
      {"still the covering window's pixels", covering, false, 0, 100, 0},
      {"as it draws itself", drawn, true, 0, 0, 100},
      {"as it draws itself but for one row", nearlyDrawn, true, 0, 0, 97},
      {"as it draws itself, a shade off", shaded, true, 0, 0, 99},
  };
  for (const Case& c : cases) {
    const front_window::ScreenLook look = front_window::compare(c.screen, covering, drawn);
    EXPECT_EQ(front_window::painted(look), c.painted) << c.what;
    EXPECT_EQ(qRound(look.black * 100), c.black) << c.what;
    EXPECT_EQ(qRound(look.asBefore * 100), c.asBefore) << c.what;
    EXPECT_EQ(qRound(look.asDrawn * 100), c.asDrawn) << c.what;
  }
  EXPECT_EQ(front_window::describe(front_window::compare(filled(Qt::black), covering, drawn)),
            u"black 100%, as before it came forward 0%, as it draws itself 1%"_s);
}

TEST_F(SnapshotDriverTest, ControlsAreListedInReadingOrderWithTheirState) {
  EXPECT_EQ(joined(controlLines(window.get())), joined(QStringList{
                                            u"window: Fixture"_s,
                                            u"dialog: Confirm"_s,
                                            u"control: tab Home [checked]"_s,
                                            u"control: tab Settings"_s,
                                            u"control: button Connect"_s,
                                            u"control: button Close"_s,
                                            u"control: button chat2"_s,
                                            u"control: button Accept the request"_s,
                                            u"control: check Remember [checked]"_s,
                                            u"control: radio Direct [disabled]"_s,
                                            u"control: field ID = 123"_s,
                                            u"control: field Password = <hidden 6>"_s,
                                            u"control: combo Theme = Dark"_s,
                                            u"control: slider Zoom = 40"_s,
                                            u"control: link the help"_s,
                                            u"control: radio Scale adaptive [checked]"_s,
                                            u"control: button Connect"_s,
                                            u"error: Wrong password"_s,
                                        }));
}

TEST_F(SnapshotDriverTest, TextsAndTooltipsInTreeOrderWithoutHiddenOnes) {
  const QStringList texts = visibleTexts(window.get());
  EXPECT_EQ(joined(texts), joined(QStringList{
                       u"window: Fixture"_s,
                       u"text: Home"_s,
                       u"text: Settings"_s,
                       u"text: Connect"_s,
                       u"tooltip: Close"_s,
                       u"tooltip: Open the chat"_s,
                       u"text: Accept"_s,
                       u"text: Remember"_s,
                       u"text: Direct"_s,
                       u"text: ID"_s,
                       u"text: 123"_s,
                       u"text: Password"_s,
                       u"text: Theme"_s,
                       u"text: Dark"_s,
                       u"text: Read the help."_s,
                       u"text: Scale adaptive"_s,
                       u"text: Wrong password"_s,
                       u"text: Connect now?"_s,
                       u"text: Connect"_s,
                   }));
}

TEST_F(SnapshotDriverTest, StepsPressTypeAndListAsAUserWould) {
  int connects = 0;
  int closes = 0;
  int dialogConnects = 0;
  QString linked;
  QObject::connect(window->connect_, &QPushButton::clicked, [&] { ++connects; });
  QObject::connect(window->close_, &QToolButton::clicked, [&] { ++closes; });
  QObject::connect(window->ok_, &QPushButton::clicked, [&] { ++dialogConnects; });
  int chats = 0;
  int accepts = 0;
  QObject::connect(window->chat_, &QToolButton::clicked, [&] { ++chats; });
  QObject::connect(window->accept_, &QPushButton::clicked, [&] { ++accepts; });
  QObject::connect(window->help_, &QLabel::linkActivated, [&](const QString& href) { linked = href; });

  const std::optional<int> exitCode = drive({
      {Kind::Click, u"Connect"_s},  // the dialog's, in front of the window's own
      {Kind::Click, u"Close"_s},    // by its tooltip
      {Kind::Click, u"chat2"_s},    // by its accessible name
      {Kind::Click, u"Open the chat"_s},
      {Kind::Click, u"Accept"_s},   // by the words it shows
      {Kind::Click, u"Accept the request"_s},
      {Kind::Click, u"the help"_s},
      {Kind::RightClick, u"Home"_s},
      {Kind::Click, u"ID"_s},
      {Kind::Key, u"End"_s},
      {Kind::Input, u"4Z"_s},
      {Kind::Key, u"Backspace"_s},
      {Kind::Wait, u"1"_s},
      {Kind::Controls, {}},
  });
  ASSERT_EQ(exitCode, 0) << joined(printed);
  EXPECT_EQ(dialogConnects, 1);
  EXPECT_EQ(connects, 0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(chats, 2);
  EXPECT_EQ(accepts, 2);
  EXPECT_EQ(linked, QStringLiteral("https://example.org/help"));
  EXPECT_EQ(window->contextMenus, 1);
  EXPECT_EQ(window->id_->text(), QStringLiteral("1234"));
  EXPECT_TRUE(printed.contains(QStringLiteral("control: field ID = 1234"))) << qPrintable(printed.join(u'\n'));
}

TEST_F(SnapshotDriverTest, AMissingControlEndsTheRunWithCodeThree) {
  int closes = 0;
  QObject::connect(window->close_, &QToolButton::clicked, [&] { ++closes; });
  // A hidden control is as missing as one that never was.
  for (const QString& missing : {u"Nowhere"_s, u"Hidden"_s}) {
    printed.clear();
    const std::optional<int> exitCode = drive({{Kind::Click, missing}, {Kind::Click, u"Close"_s}});
    EXPECT_EQ(exitCode, StepDriver::kExitNoControl) << qPrintable(missing);
    EXPECT_EQ(joined(printed), joined({QStringLiteral("error: no control %1").arg(missing)}));
  }
  EXPECT_EQ(closes, 0);
}

// A page with its own tab list, and a long scrolled column whose last button is out of sight.
TEST(SnapshotDriverPageTest, TabListEntriesAStatusAndAScrolledOutControl) {
  QWidget page;
  page.setWindowTitle(u"Page"_s);
  auto* row = new QHBoxLayout(&page);
  auto* count = new QLabel(u"2 Selected"_s);
  setAccessibleRole(count, QAccessible::StatusBar);
  row->addWidget(count);
  auto* list = new QWidget;
  marovane::ui::setAccessibleRole(list, QAccessible::PageTabList);
  auto* entries = new QVBoxLayout(list);
  for (const QString& name : {u"General"_s, u"About"_s}) {
    auto* tab = new QLabel(name);
    tab->setAccessibleName(name);
    setAccessibleRole(tab, QAccessible::PageTab);
    setAccessibleChecked(tab, name == u"About"_s);
    entries->addWidget(tab);
  }
  row->addWidget(list);
  auto* scroll = new QScrollArea;
  scroll->setFixedHeight(120);
  auto* column = new QWidget;
  auto* buttons = new QVBoxLayout(column);
  for (int i = 0; i < 30; ++i) buttons->addWidget(new QPushButton(u"Row %1"_s.arg(i)));
  scroll->setWidget(column);
  row->addWidget(scroll);
  page.show();
  ASSERT_TRUE(pumpUntil([&] { return page.windowHandle() != nullptr && page.isVisible(); }));

  const QStringList lines = controlLines(&page);
  EXPECT_TRUE(lines.contains(u"tab: General"_s)) << joined(lines);
  EXPECT_TRUE(lines.contains(u"tab: About [selected]"_s)) << joined(lines);
  EXPECT_EQ(lines.last(), u"status: 2 Selected"_s) << joined(lines);
  EXPECT_FALSE(lines.contains(u"control: button Row 29"_s)) << "out of sight";

  const std::vector<QWidget*> windows{&page};
  EXPECT_FALSE(findControl(windows, u"Row 29"_s));
  ASSERT_TRUE(scrollControlIntoView(windows, u"Row 29"_s));
  const std::optional<WalkedControl> found = findControl(windows, u"Row 29"_s);
  ASSERT_TRUE(found);
  EXPECT_EQ(qobject_cast<QPushButton*>(found->widget)->text(), u"Row 29"_s);
  EXPECT_FALSE(scrollControlIntoView(windows, u"Nowhere"_s));
}

}  // namespace
