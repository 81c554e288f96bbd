#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>
#include <utility>

namespace marovane::ui::testing {

// Writes down, in order, every change signal a model emits, one short line each:
// "insert 2", "remove 0..1", "move 1 to 3", "change 0 selected+decoration", "reset", "layout".
// Role names come from the model's roleNames(); a dataChanged without roles reads "all".
// Tests take() the lines after each operation to check it emitted only its own signal.
class ModelSignalLog {
 public:
  explicit ModelSignalLog(QAbstractItemModel& model) : model_(model) {
    QObject::connect(
        &model, &QAbstractItemModel::rowsInserted, &context_,
        [this](const QModelIndex&, int first, int last) { lines_ << QStringLiteral("insert ") + range(first, last); });
    QObject::connect(
        &model, &QAbstractItemModel::rowsRemoved, &context_,
        [this](const QModelIndex&, int first, int last) { lines_ << QStringLiteral("remove ") + range(first, last); });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, &context_,
                     [this](const QModelIndex&, int first, int last, const QModelIndex&, int row) {
                       lines_ << QStringLiteral("move ") + range(first, last) + QStringLiteral(" to ") +
                                     QString::number(row);
                     });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                     [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                       lines_ << QStringLiteral("change ") + range(topLeft.row(), bottomRight.row()) +
                                     QStringLiteral(" ") + roleText(roles);
                     });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, [this] { lines_ << QStringLiteral("reset"); });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context_,
                     [this] { lines_ << QStringLiteral("layout"); });
    QObject::connect(&model, &QAbstractItemModel::headerDataChanged, &context_,
                     [this] { lines_ << QStringLiteral("header"); });
    QObject::connect(&model, &QAbstractItemModel::columnsInserted, &context_,
                     [this] { lines_ << QStringLiteral("columns"); });
    QObject::connect(&model, &QAbstractItemModel::columnsRemoved, &context_,
                     [this] { lines_ << QStringLiteral("columns"); });
    QObject::connect(&model, &QAbstractItemModel::columnsMoved, &context_,
                     [this] { lines_ << QStringLiteral("columns"); });
  }

  // The lines since the last take().
  QStringList take() { return std::exchange(lines_, {}); }

 private:
  static QString range(int first, int last) {
    if (first == last) return QString::number(first);
    return QString::number(first) + QStringLiteral("..") + QString::number(last);
  }
  QString roleText(const QList<int>& roles) const {
    if (roles.isEmpty()) return QStringLiteral("all");
    QStringList names;
    const QHash<int, QByteArray> known = model_.roleNames();
    for (int role : roles) names << QString::fromLatin1(known.value(role, QByteArray::number(role)));
    return names.join(u'+');
  }

  QAbstractItemModel& model_;
  QObject context_;
  QStringList lines_;
};

}  // namespace marovane::ui::testing
