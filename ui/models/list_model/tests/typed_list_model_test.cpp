#include "models/list_model/typed_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <functional>

#include "testing/model_signal_log.h"

namespace marovane::ui::testing {
namespace {

struct Job {
  QString name;
  int progress = 0;
};

// A list with one value kept beside it by row number, like a selection: the marked row.
class JobListModel : public TypedListModel<Job> {
 public:
  enum Role { ProgressRole = Qt::UserRole + 1, MarkedRole };

  QVariant data(const QModelIndex& index, int role) const override {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const Job& job = at(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return job.name;
      case ProgressRole:
        return job.progress;
      case MarkedRole:
        return index.row() == marked;
      default:
        return {};
    }
  }
  QHash<int, QByteArray> roleNames() const override {
    return {{Qt::DisplayRole, "name"}, {ProgressRole, "progress"}, {MarkedRole, "marked"}};
  }

  int marked = -1;

 protected:
  void itemMoved(int from, int to) override { marked = rowAfterMove(marked, from, to); }
};

// The names in row order, run together.
QString names(const JobListModel& model) {
  QString result;
  for (const Job& job : model.items()) result += job.name;
  return result;
}

using Op = std::function<void(JobListModel&)>;

struct Step {
  const char* what;
  Op run;
  const char* names;
  QStringList signal;
};

TEST(TypedListModelTest, EachOperationEmitsOnlyItsOwnSignal) {
  JobListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ModelSignalLog log(model);
  auto insert = [](int row, const char* name) -> Op {
    return [row, name](JobListModel& m) { m.insert(row, {QString::fromLatin1(name)}); };
  };
  auto append = [](const char* name) -> Op {
    return [name](JobListModel& m) { m.append({QString::fromLatin1(name)}); };
  };
  auto move = [](int from, int to) -> Op { return [from, to](JobListModel& m) { m.move(from, to); }; };
  auto remove = [](int row) -> Op { return [row](JobListModel& m) { m.removeAt(row); }; };
  const Op clear = [](JobListModel& m) { m.clear(); };
  auto progress = [](int row, int value) -> Op {
    return [row, value](JobListModel& m) {
      m.update(row, [value](Job& job) { job.progress = value; }, {JobListModel::ProgressRole});
    };
  };
  auto line = [](const char* text) { return QString::fromLatin1(text); };
  const Step steps[] = {
      {"append", append("a"), "a", {line("insert 0")}},
      {"append", append("c"), "ac", {line("insert 1")}},
      {"insert in the middle", insert(1, "b"), "abc", {line("insert 1")}},
      {"move down", move(0, 2), "bca", {line("move 0 to 3")}},
      {"move up", move(2, 1), "bac", {line("move 2 to 1")}},
      {"update one role", progress(2, 50), "bac", {line("change 2 progress")}},
      {"remove", remove(0), "ac", {line("remove 0")}},
      {"clear", clear, "", {line("remove 0..1")}},
      {"clear when empty", clear, "", {}},
  };
  for (const Step& step : steps) {
    step.run(model);
    EXPECT_EQ(names(model), QString::fromLatin1(step.names)) << step.what;
    EXPECT_EQ(log.take(), step.signal) << step.what;
  }
}

TEST(TypedListModelTest, RowsOutOfRangeChangeNothingAndEmitNothing) {
  JobListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.append({QStringLiteral("a")});
  model.append({QStringLiteral("b")});
  ModelSignalLog log(model);
  EXPECT_FALSE(model.insert(-1, {QStringLiteral("x")}));
  EXPECT_FALSE(model.insert(3, {QStringLiteral("x")}));
  EXPECT_FALSE(model.removeAt(2));
  EXPECT_FALSE(model.removeAt(-1));
  EXPECT_FALSE(model.move(0, 0));
  EXPECT_FALSE(model.move(0, 2));
  EXPECT_FALSE(model.move(-1, 1));
  EXPECT_FALSE(model.update(2, [](Job& job) { job.progress = 1; }, {}));
  EXPECT_EQ(names(model), QStringLiteral("ab"));
  EXPECT_TRUE(log.take().isEmpty());
  EXPECT_TRUE(model.insert(2, {QStringLiteral("c")})) << "inserting at the end appends";
}

TEST(TypedListModelTest, StateBesideTheListFollowsAMoveBeforeViewsHearOfIt) {
  JobListModel model;
  for (const char* name : {"a", "b", "c", "d"}) model.append({QString::fromLatin1(name)});
  model.marked = 1;
  QStringList markedSeen;
  QObject::connect(&model, &QAbstractItemModel::rowsMoved, [&] {
    for (int row = 0; row < model.rowCount(); ++row) {
      if (model.index(row).data(JobListModel::MarkedRole).toBool()) markedSeen << model.at(row).name;
    }
  });
  model.move(1, 3);  // the marked item itself: a c d b
  model.move(0, 3);  // one before it moves past it: c d b a
  model.move(3, 0);  // one after it moves in front of it: a c d b
  EXPECT_EQ(markedSeen, (QStringList{QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("b")}));
  EXPECT_EQ(model.marked, 3);
}

}  // namespace
}  // namespace marovane::ui::testing
