// Start-up shows the windows themselves and no other top-level widget, not even for a moment.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <set>
#include <vector>

#include "windows_test_support.h"

namespace marovane::ui::testing {
namespace {

// Every widget that was shown as a top-level window while it was installed.
class ShownTopLevels : public QObject {
 public:
  ShownTopLevels() { qApp->installEventFilter(this); }
  ~ShownTopLevels() override { qApp->removeEventFilter(this); }

  struct Shown {
    QPointer<QWidget> widget;
    std::string description;
  };
  std::vector<Shown> shown;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow()) return false;
    shown.push_back({widget, std::string(widget->metaObject()->className()) + " '" +
                                 widget->objectName().toStdString() + "' " + std::to_string(widget->width()) + "x" +
                                 std::to_string(widget->height())});
    return false;
  }
};

class StartUpWindowsTest : public WindowsTest {};

TEST_F(StartUpWindowsTest, NoTopLevelWidgetButTheWindowsIsShown) {
  ShownTopLevels recorder;
  std::set<QWidget*> windowsShown;
  const QList<QStringList> forms = {
      {},
      {QStringLiteral("multi_window"), QStringLiteral("1"), QStringLiteral(R"({"type":1,"id":"123"})")},
      {QStringLiteral("multi_window"), QStringLiteral("2"), QStringLiteral(R"({"type":2,"id":"123"})")},
      {QStringLiteral("multi_window"), QStringLiteral("3"), QStringLiteral(R"({"type":5,"id":"123"})")},
      {QStringLiteral("--cm")},
      {QStringLiteral("--install")},
  };
  for (const QStringList& form : forms) {
    UiWindow* window = launch(form);
    ASSERT_NE(window, nullptr) << form.join(QLatin1Char(' ')).toStdString();
    windowsShown.insert(window->widget());
  }
  for (const auto& entry : recorder.shown) {
    EXPECT_TRUE(entry.widget && windowsShown.count(entry.widget.data()))
        << "a stray top-level widget was shown: " << entry.description;
  }
}

}  // namespace
}  // namespace marovane::ui::testing
