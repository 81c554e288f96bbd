// The controller's tabs as an item model: each operation reaches the views as its own row
// signal, and the roles show the tab and the selection.

#include "models/tab_controller/tab_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QSignalSpy>
#include <functional>

#include "models/tab_controller/desktop_tab_controller.h"
#include "testing/model_signal_log.h"
#include "shell_test_support.h"

namespace marovane::ui::testing {
namespace {

TabInfo tab(const QString& key) {
  TabInfo info;
  info.key = key;
  info.label = QStringLiteral("Tab ") + key;
  return info;
}

QIcon filled(Qt::GlobalColor color) {
  QPixmap pixmap(4, 4);
  pixmap.fill(color);
  return QIcon(pixmap);
}

class TabListModelTest : public ::testing::Test {
 protected:
  QString tabs() const {
    QString text;
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex index = model.index(row, 0);
      text += index.data(TabListModel::KeyRole).toString();
      if (index.data(TabListModel::SelectedRole).toBool()) text += u'*';
    }
    return text;
  }

  ManualClock time;
  DesktopTabController controller{DesktopTabType::remoteScreen, false, time.clock()};
  QAbstractItemModel& model = *controller.model();
};

struct Step {
  const char* what;
  std::function<void(DesktopTabController&)> run;
  // The keys in order, the selected one starred.
  const char* tabs;
  QStringList signal;
};

TEST_F(TabListModelTest, EachOperationEmitsOnlyItsOwnRowSignals) {
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
  ModelSignalLog log(model);
  using Op = std::function<void(DesktopTabController&)>;
  auto add = [](const char* key) -> Op { return [key](auto& c) { c.add(tab(QString::fromLatin1(key))); }; };
  auto select = [](int row) -> Op { return [row](auto& c) { c.jumpTo(row); }; };
  auto move = [](int from, int to) -> Op { return [from, to](auto& c) { c.move(from, to); }; };
  auto remove = [](int row) -> Op { return [row](auto& c) { c.remove(row); }; };
  auto close = [](const char* key) -> Op { return [key](auto& c) { c.closeBy(QString::fromLatin1(key)); }; };
  const Op closeSelected = [](DesktopTabController& c) { c.closeBy(); };
  auto change = [](int row) -> QString { return QStringLiteral("change %1 selected+decoration").arg(row); };
  auto line = [](const char* text) { return QString::fromLatin1(text); };
  const Step steps[] = {
      {"add the first tab", add("A"), "A*", {line("insert 0"), change(0)}},
      {"add selects the new tab", add("B"), "AB*", {line("insert 1"), change(0), change(1)}},
      {"add", add("C"), "ABC*", {line("insert 2"), change(1), change(2)}},
      {"add", add("D"), "ABCD*", {line("insert 3"), change(2), change(3)}},
      {"select", select(2), "ABC*D", {change(3), change(2)}},
      {"add an existing key only selects", add("B"), "AB*CD", {change(2), change(1)}},
      {"move the selected tab to the end", move(1, 3), "ACDB*", {line("move 1 to 4")}},
      {"move another tab over it", move(0, 3), "CDB*A", {line("move 0 to 4")}},
      {"move a tab in front of it", move(3, 0), "ACDB*", {line("move 3 to 0")}},
      // Removing the last tab moves the selection one left; the old row is gone, so only the new.
      {"close the selected last tab", closeSelected, "ACD*", {line("remove 3"), change(2)}},
      {"close a tab before the selection", close("C"), "AD*", {line("remove 1"), change(1)}},
      {"add", add("E"), "ADE*", {line("insert 2"), change(1), change(2)}},
      {"select the first", select(0), "A*DE", {change(2), change(0)}},
      {"close a tab after the selection", remove(1), "A*E", {line("remove 1"), change(0)}},
      {"add", add("F"), "AEF*", {line("insert 2"), change(0), change(2)}},
      {"select the middle", select(1), "AE*F", {change(2), change(1)}},
      // The old selected row now holds F and is reported all the same.
      {"close the selected tab in the middle", closeSelected, "A*F", {line("remove 1"), change(1), change(0)}},
      {"clear", [](DesktopTabController& c) { c.clear(); }, "", {line("remove 0..1")}},
  };
  for (const Step& step : steps) {
    step.run(controller);
    EXPECT_EQ(tabs(), QString::fromLatin1(step.tabs)) << step.what;
    EXPECT_EQ(log.take(), step.signal) << step.what;
  }
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(layouts.count(), 0);
}

TEST_F(TabListModelTest, RolesShowTheTabAndTheIconFollowsTheSelection) {
  TabInfo home = tab(QStringLiteral("Home"));
  home.closable = false;
  home.selectedIcon = filled(Qt::black);
  home.unselectedIcon = filled(Qt::white);
  QWidget page;
  home.page = &page;
  controller.add(home);
  TabInfo plain = tab(QStringLiteral("Plain"));
  plain.selectedIcon = filled(Qt::black);  // one icon alone shows none
  controller.add(plain);

  const QModelIndex first = model.index(0, 0);
  const QModelIndex second = model.index(1, 0);
  EXPECT_EQ(first.data(TabListModel::KeyRole).toString(), QStringLiteral("Home"));
  EXPECT_EQ(first.data(Qt::DisplayRole).toString(), QStringLiteral("Tab Home"));
  EXPECT_EQ(first.data(TabListModel::LabelRole).toString(), QStringLiteral("Tab Home"));
  EXPECT_FALSE(first.data(TabListModel::ClosableRole).toBool());
  EXPECT_TRUE(second.data(TabListModel::ClosableRole).toBool());
  EXPECT_EQ(first.data(TabListModel::PageRole).value<QWidget*>(), &page);
  EXPECT_EQ(second.data(TabListModel::PageRole).value<QWidget*>(), nullptr);
  EXPECT_TRUE(first.data(TabListModel::SelectedIconRole).isValid());
  EXPECT_FALSE(second.data(TabListModel::UnselectedIconRole).isValid());
  EXPECT_FALSE(second.data(Qt::DecorationRole).isValid());

  auto colourOf = [](const QModelIndex& index) {
    return index.data(Qt::DecorationRole).value<QIcon>().pixmap(4, 4).toImage().pixelColor(1, 1);
  };
  EXPECT_EQ(colourOf(first), QColor(Qt::white)) << "Plain is selected";
  controller.jumpTo(0);
  EXPECT_EQ(colourOf(first), QColor(Qt::black));
  EXPECT_EQ(model.roleNames().value(TabListModel::SelectedRole), QByteArray("selected"));
}

}  // namespace
}  // namespace marovane::ui::testing
