#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "common/widgets/toast.h"
#include "common/window_context/window_teardown.h"
#include "shell_test_support.h"

namespace marovane::ui {
using namespace Qt::StringLiterals;
namespace {

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class DialogManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(800, 600);
    host.show();
  }

  // A dialog whose view is a plain label; `closer` receives its close function.
  DialogFuture<int> showLabel(std::optional<QString> tag = std::nullopt, DialogClose<int>* closer = nullptr,
                              bool clickMaskDismiss = false) {
    return dialogs.show<int>(
        [closer](auto, DialogClose<int> close, QWidget*) -> QWidget* {
          if (closer) *closer = close;
          auto* view = new QLabel(u"dialog"_s);
          view->setFixedSize(200, 100);
          return view;
        },
        {.tag = tag, .clickMaskDismiss = clickMaskDismiss});
  }

  QWidget host;
  OverlayDialogManager dialogs{&host};
};

TEST_F(DialogManagerTest, AutomaticTagsCountOnlyForUntaggedDialogs) {
  showLabel();
  showLabel();
  showLabel(u"x"_s);
  showLabel();
  EXPECT_EQ(dialogs.tags(), (QStringList{u"0"_s, u"1"_s, u"x"_s, u"2"_s}));
}

TEST_F(DialogManagerTest, WithoutOverlayShowFailsAndLeavesTheCounter) {
  dialogs.setOverlayState(nullptr);
  auto failed = showLabel();
  EXPECT_TRUE(failed.isFailed());
  EXPECT_EQ(failed.errorText(), OverlayDialogManager::kNoOverlayMessage);
  dialogs.setOverlayState(&host);
  showLabel();
  EXPECT_EQ(dialogs.tags(), QStringList{u"0"_s});
}

// A session's last event can still ask for a dialog or a toast while its window goes: it is
// dismissed at once and builds nothing among the widgets being deleted.
TEST_F(DialogManagerTest, AGoingWindowDismissesADialogAtOnceAndShowsNoToast) {
  WindowTeardown teardown;
  teardown.setWindow(&host);
  bool built = false;
  std::optional<DialogFuture<int>> late;
  auto step = teardown.add(TeardownPhase::sessions, [&] {
    late = dialogs.show<int>([&](auto, auto, QWidget*) -> QWidget* {
      built = true;
      return new QLabel(u"late"_s);
    });
    testing::ManualClock clock;
    EXPECT_EQ(showToast(&host, u"late"_s, clock.clock()), nullptr);
  });
  teardown.run();
  ASSERT_TRUE(late.has_value());
  EXPECT_TRUE(late->isDone());
  EXPECT_FALSE(late->isFailed());
  EXPECT_FALSE(late->result().has_value());
  EXPECT_FALSE(built);
  EXPECT_TRUE(dialogs.tags().isEmpty());
  EXPECT_EQ(teardown.widgetsBuiltWhileGoing(), 0);
}

TEST_F(DialogManagerTest, CloseCompletesOnceAndRemovesTheEntry) {
  DialogClose<int> close;
  auto future = showLabel(std::nullopt, &close);
  QPointer<QWidget> view = dialogs.viewOf(u"0"_s);
  ASSERT_TRUE(view && view->isVisible());
  close(7);
  close(9);
  flushDeletes();
  EXPECT_TRUE(future.isDone());
  EXPECT_EQ(future.result(), 7);
  EXPECT_FALSE(dialogs.existing(u"0"_s));
  EXPECT_FALSE(view);
}

TEST_F(DialogManagerTest, ASecondDialogUnderAShownTagReplacesTheFirstOnScreen) {
  DialogClose<int> closeFirst;
  auto first = showLabel(u"t"_s, &closeFirst);
  QPointer<QWidget> firstView = dialogs.viewOf(u"t"_s);
  auto second = showLabel(u"t"_s);
  QPointer<QWidget> secondView = dialogs.viewOf(u"t"_s);
  flushDeletes();

  EXPECT_TRUE(first.isDone());
  EXPECT_EQ(first.result(), std::nullopt);
  EXPECT_FALSE(firstView);
  EXPECT_TRUE(secondView && secondView->isVisible());
  // The replaced dialog closing late must not take the new one off the map.
  closeFirst(1);
  EXPECT_TRUE(dialogs.existing(u"t"_s));
  EXPECT_FALSE(second.isDone());
}

TEST_F(DialogManagerTest, DismissAllAndByTagCompleteWithNothing) {
  auto a = showLabel();
  auto b = showLabel(u"b"_s);
  dialogs.dismissByTag(u"b"_s);
  dialogs.dismissByTag(u"unknown"_s);
  EXPECT_TRUE(b.isDone());
  EXPECT_FALSE(a.isDone());
  dialogs.dismissAll();
  EXPECT_TRUE(a.isDone());
  EXPECT_EQ(a.result(), std::nullopt);
  EXPECT_TRUE(dialogs.tags().isEmpty());
}

TEST_F(DialogManagerTest, MaskClickClosesOnlyWithClickMaskDismissAndNeverFromInside) {
  for (bool dismissible : {false, true}) {
    SCOPED_TRACE(dismissible);
    auto future = showLabel(std::nullopt, nullptr, dismissible);
    QWidget* view = dialogs.viewOf(dialogs.tags().back());
    QWidget* backdrop = view->parentWidget();
    QTest::mouseClick(view, Qt::LeftButton);  // the label passes the release up to the mask
    EXPECT_FALSE(future.isDone());
    QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(future.isDone(), dismissible);
    dialogs.dismissAll();
  }
}

// The mask keeps the page behind a dialog unreachable, but for the controls kept reachable (a
// session's close button), which take their presses wherever they have moved to.
TEST_F(DialogManagerTest, ControlsKeptReachableTakeTheirPressesThroughTheMask) {
  auto* bar = new QWidget(&host);
  bar->setGeometry(10, 10, 200, 40);
  auto* close = new QPushButton(u"Close"_s, bar);
  close->setGeometry(150, 5, 40, 30);
  auto* pin = new QPushButton(u"Pin"_s, bar);
  pin->setGeometry(10, 5, 40, 30);
  int closed = 0;
  int pinned = 0;
  QObject::connect(close, &QPushButton::clicked, [&closed] { ++closed; });
  QObject::connect(pin, &QPushButton::clicked, [&pinned] { ++pinned; });
  bar->show();
  dialogs.keepReachable(close);
  showLabel();
  auto pressAt = [this](QWidget* control) {
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, control->mapTo(&host, control->rect().center()));
  };
  pressAt(pin);
  pressAt(close);
  EXPECT_EQ(pinned, 0) << "the page behind the mask took a press";
  EXPECT_EQ(closed, 1);
  // The bar docks elsewhere while the dialog is up.
  bar->move(300, 400);
  pressAt(close);
  EXPECT_EQ(closed, 2);
}

TEST_F(DialogManagerTest, BackRequestIsConsumedAndClosesOnlyWithBackDismiss) {
  EXPECT_FALSE(dialogs.handleBackRequest());
  auto kept = showLabel();
  EXPECT_TRUE(dialogs.handleBackRequest());
  EXPECT_FALSE(kept.isDone());
  auto closable = dialogs.show<int>([](auto, auto, QWidget*) { return new QLabel(u"x"_s); }, {.backDismiss = true});
  EXPECT_TRUE(dialogs.handleBackRequest());
  EXPECT_TRUE(closable.isDone());
}

TEST_F(DialogManagerTest, LoadingCancelDismissesEveryDialogBeforeOnCancel) {
  auto other = showLabel(u"other"_s);
  QStringList openWhenCancelled{u"not run"_s};
  const QString tag = dialogs.showLoading(u"Connecting..."_s, [&] { openWhenCancelled = dialogs.tags(); });
  EXPECT_EQ(tag, u"0"_s);
  auto* cancel = dialogs.viewOf(tag)->findChild<QPushButton*>(u"Cancel"_s);
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  EXPECT_TRUE(openWhenCancelled.isEmpty());
  EXPECT_TRUE(other.isDone());

  // Escape cancels the same way.
  bool cancelled = false;
  const QString second = dialogs.showLoading(u"Logging in..."_s, [&] { cancelled = true; });
  EXPECT_EQ(second, u"1"_s);
  QTest::keyClick(dialogs.viewOf(second), Qt::Key_Escape);
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(dialogs.tags().isEmpty());
}

TEST(CustomAlertDialogTest, EscapeCancelsEnterSubmitsUntilTabMovesTheFocus) {
  int submitted = 0, cancelled = 0, pressed = 0;
  auto identity = [](const QString& s) { return s; };
  QWidget host;
  host.resize(600, 400);
  auto* dialog = new CustomAlertDialog(
      {.content = new QLabel(u"content"_s),
       .actions = std::vector<QWidget*>{dialogButton(u"Cancel"_s, identity, {.onPressed = [&] { ++pressed; }})},
       .onSubmit = [&] { ++submitted; },
       .onCancel = [&] { ++cancelled; }},
      &host);
  host.show();
  QApplication::setActiveWindow(&host);
  dialog->setFocus();

  QTest::keyClick(dialog, Qt::Key_Escape);
  QTest::keyClick(dialog, Qt::Key_Return);
  QTest::keyClick(dialog, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(submitted, 2);

  QTest::keyClick(dialog, Qt::Key_Tab);
  auto* button = dialog->findChild<QPushButton*>(u"Cancel"_s);
  EXPECT_EQ(QApplication::focusWidget(), button);
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(submitted, 2);
  EXPECT_EQ(pressed, 1);
  // Other keys pass through untouched.
  QTest::keyClick(button, Qt::Key_A);
  EXPECT_EQ(cancelled, 1);
}

// Lays out what the shown dialogs asked for.
void settleLayouts() {
  for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QRect inHost(const QWidget* widget, const QWidget* host) {
  return QRect(widget->mapTo(host, QPoint(0, 0)), widget->size());
}

TEST(DialogFitTest, ADialogStaysInsideItsWindowWithItsButtonsInSight) {
  struct Case {
    const char* what;
    QSize window;
    int lines;  // of the content's column of wrapped texts
    bool readableWidth;  // the content keeps its readable 400 px
  };
  const Case cases[] = {
      {"a long message in the connection manager's window", {300, 490}, 1, false},
      {"a long message in a wide window", {1000, 700}, 1, true},
      {"a content higher than the window", {300, 490}, 40, false},
      {"a high content in a low wide window", {900, 300}, 40, true},
  };
  auto identity = [](const QString& s) { return s; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget host;
    host.resize(c.window);
    host.show();
    OverlayDialogManager dialogs(&host);
    auto future = dialogs.show<int>([&](auto, DialogClose<int>, QWidget*) -> QWidget* {
      auto* content = new QWidget;
      auto* column = new QVBoxLayout(content);
      column->setContentsMargins(0, 0, 0, 0);
      for (int i = 0; i < c.lines; ++i) {
        auto* text = new QLabel(u"No audio input device was found. Connect a microphone and try again."_s);
        text->setWordWrap(true);
        column->addWidget(text);
      }
      return new CustomAlertDialog(
          {.title = new QLabel(u"Prompt"_s),
           .content = content,
           .actions = std::vector<QWidget*>{dialogButton(u"Cancel"_s, identity, {.isOutline = true}),
                                            dialogButton(u"OK"_s, identity, {})}});
    });
    settleLayouts();
    auto* dialog = qobject_cast<CustomAlertDialog*>(dialogs.viewOf(dialogs.tags().at(0)));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(host.rect().contains(inHost(dialog, &host))) << "dialog at " << inHost(dialog, &host).x() << ","
                                                             << inHost(dialog, &host).y() << " "
                                                             << dialog->width() << "x" << dialog->height();
    for (QWidget* button : dialog->actions()) EXPECT_TRUE(host.rect().contains(inHost(button, &host)));
    auto* area = dialog->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->width() >= 400, c.readableWidth) << area->width();
    // The window grows: so does the room, up to the dialog's own limits.
    host.resize(c.window + QSize(600, 600));
    settleLayouts();
    EXPECT_TRUE(host.rect().contains(inHost(dialog, &host)));
    EXPECT_GE(area->width(), 400);
    EXPECT_LE(area->width(), 500);
  }
}

TEST(DialogFitTest, AContentOfAFixedSizeGetsThatSizeAndNoMore) {
  QWidget host;
  host.resize(1000, 700);
  host.show();
  OverlayDialogManager dialogs(&host);
  QPointer<QWidget> note;
  auto future = dialogs.show<int>([&](auto, DialogClose<int>, QWidget*) -> QWidget* {
    note = new QWidget;
    note->setFixedSize(250, 120);
    return new CustomAlertDialog({.title = new QLabel(u"Note"_s), .content = note});
  });
  settleLayouts();
  ASSERT_TRUE(note);
  EXPECT_EQ(note->size(), QSize(250, 120));
  EXPECT_EQ(note->parentWidget()->size(), QSize(250, 120)) << "a band of the dialog beside or below the content";
}

TEST(DialogFitTest, ADialogShrinksBackWhenPartOfItsContentGoes) {
  QWidget host;
  host.resize(900, 700);
  host.show();
  OverlayDialogManager dialogs(&host);
  QPointer<QWidget> status;
  auto future = dialogs.show<int>([&](auto, DialogClose<int>, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(u"Username"_s));
    status = new QLabel(u"Waiting for the provider...\nOpen the address below if no page opened."_s);
    status->setMinimumHeight(160);
    status->hide();
    column->addWidget(status);
    column->addStretch(1);
    return new CustomAlertDialog({.title = new QLabel(u"Login"_s), .content = content});
  });
  settleLayouts();
  QWidget* dialog = dialogs.viewOf(dialogs.tags().at(0));
  const int before = dialog->height();
  status->show();
  settleLayouts();
  EXPECT_GE(dialog->height(), before + 160);
  status->hide();
  settleLayouts();
  EXPECT_EQ(dialog->height(), before) << "a blank band stays where the status was";
}

// What a control inside a dialog draws when it is empty: more than the dialog's face behind it.
int colourCount(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  return int(colours.size());
}

TEST(DialogFitTest, ControlsInsideADialogKeepTheirFramesAndIndicators) {
  QWidget host;
  host.resize(800, 600);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  auto* field = new QLineEdit;
  auto* radio = new QRadioButton;
  auto* note = new QPlainTextEdit;
  auto* slider = new QSlider(Qt::Horizontal);
  for (QWidget* control : std::initializer_list<QWidget*>{field, radio, note, slider}) column->addWidget(control);
  auto* dialog = new CustomAlertDialog({.content = content}, &host);
  dialog->resize(500, 400);
  host.show();
  settleLayouts();
  const struct {
    const char* what;
    QWidget* control;
  } controls[] = {{"text field", field}, {"radio button", radio}, {"note field", note}, {"slider", slider}};
  for (const auto& c : controls) EXPECT_GT(colourCount(c.control), 1) << c.what << " draws nothing of its own";
}

TEST(MobileActionsOverlayTest, StoredOptionDecidesVisibilityAndStoreIsOptional) {
  QString stored;
  int writes = 0;
  OverlayDialogManager dialogs(nullptr, {.getLocalUiOption = [&](const QString&) { return stored; },
                                         .setLocalUiOption = [&](const QString& key, const QString& value) {
                                           EXPECT_EQ(key, u"showMobileActions"_s);
                                           stored = value;
                                           ++writes;
                                         }});
  for (const auto& [value, visible] : std::vector<std::pair<QString, bool>>{{u""_s, true}, {u"Y"_s, true}, {u"N"_s, false}}) {
    stored = value;
    dialogs.loadMobileActionsOverlayVisible();
    EXPECT_EQ(dialogs.mobileActionsOverlayVisible(), visible) << value.toStdString();
  }
  dialogs.setMobileActionsOverlayVisible(true, false);
  EXPECT_TRUE(dialogs.mobileActionsOverlayVisible());
  EXPECT_EQ(writes, 0);
  dialogs.setMobileActionsOverlayVisible(false);
  EXPECT_EQ(stored, u"N"_s);
}

}  // namespace
}  // namespace marovane::ui
