#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace marovane::ui {

// Small change-notifying values that views watch: the view elements' own and the per-peer states
// of a window. Their owners (models of the pages) set them; a watcher redraws on `changed`.
// Setting the same value again is silent.

class ObservableFlag : public QObject {
  Q_OBJECT
 public:
  explicit ObservableFlag(bool value = false, QObject* parent = nullptr) : QObject(parent), value_(value) {}
  bool value() const { return value_; }
  void set(bool value) {
    if (value_ == value) return;
    value_ = value;
    Q_EMIT changed(value);
  }
 Q_SIGNALS:
  void changed(bool value);

 private:
  bool value_;
};

class ObservableText : public QObject {
  Q_OBJECT
 public:
  explicit ObservableText(QString value = {}, QObject* parent = nullptr) : QObject(parent), value_(std::move(value)) {}
  const QString& value() const { return value_; }
  void set(const QString& value) {
    if (value_ == value) return;
    value_ = value;
    Q_EMIT changed(value_);
  }
 Q_SIGNALS:
  void changed(const QString& value);

 private:
  QString value_;
};

class ObservableInt : public QObject {
  Q_OBJECT
 public:
  explicit ObservableInt(int value = 0, QObject* parent = nullptr) : QObject(parent), value_(value) {}
  int value() const { return value_; }
  void set(int value) {
    if (value_ == value) return;
    value_ = value;
    Q_EMIT changed(value);
  }
 Q_SIGNALS:
  void changed(int value);

 private:
  int value_;
};

// An integer that may be absent (an unread count before the first message arrives).
class ObservableCount : public QObject {
  Q_OBJECT
 public:
  explicit ObservableCount(std::optional<int> value = std::nullopt, QObject* parent = nullptr)
      : QObject(parent), value_(value) {}
  std::optional<int> value() const { return value_; }
  void set(std::optional<int> value) {
    if (value_ == value) return;
    value_ = value;
    Q_EMIT changed();
  }
 Q_SIGNALS:
  void changed();

 private:
  std::optional<int> value_;
};

}  // namespace marovane::ui
