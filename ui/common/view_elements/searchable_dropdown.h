#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace marovane::ui {

// A drop-down selector with a search field: closed, it shows the current entry's text centred
// with an arrow; pressed, it opens a list over its window under it, a search field at the top.
// An entry matches the search when its text, in lower case, contains the search text in lower
// case; a divider shows only while nothing is searched. Each entry shows its text on one line,
// cut with an ellipsis, the whole text as its tooltip. Choosing an entry closes the list and
// tells its value; a press outside the list or Escape closes it without a choice.
class SearchableDropdown : public QAbstractButton {
  Q_OBJECT
 public:
  struct Entry {
    QString value;
    QString text;
    bool divider = false;
    bool operator==(const Entry&) const = default;
  };

  SearchableDropdown(QString searchHint, QWidget* parent = nullptr);
  ~SearchableDropdown() override;

  void setEntries(QList<Entry> entries, const QString& currentValue);
  const QList<Entry>& entries() const { return entries_; }
  const QString& currentValue() const { return current_; }
  QString currentText() const;
  // Called with the chosen entry's value.
  std::function<void(const QString& value)> onChosen;

  void open();
  void close();
  bool isOpen() const { return panel_ != nullptr; }
  // The open list and its search field; none while closed.
  QWidget* panel() const { return panel_; }
  QLineEdit* searchField() const { return search_; }
  // The entries shown now in the open list, by their texts (dividers as "-").
  QStringList shownTexts() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void filter(const QString& text);
  void choose(const QString& value);

  QString searchHint_;
  QList<Entry> entries_;
  QString current_;
  QPointer<QWidget> panel_;
  QLineEdit* search_ = nullptr;
  QList<QWidget*> rows_;
};

}  // namespace marovane::ui
