#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;
class QPlainTextEdit;

// The fields of the address-book dialogs.
namespace marovane::ui {

// A peer's note in a book: a labelled text of several lines, one to three lines tall as it grows,
// at most `maxLength` characters (longer pastes are cut), with the count under it.
class AbNoteField : public QWidget {
  Q_OBJECT
 public:
  AbNoteField(const QString& label, int maxLength, QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  QPlainTextEdit* editor() const { return edit_; }
  QLabel* counter() const { return counter_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onChanged();
  void fitHeight();

  int maxLength_;
  QPlainTextEdit* edit_;
  QLabel* counter_;
};

// A hidden text with an eye at its end that shows or hides it; takes the focus when shown.
class SecretField : public QWidget {
  Q_OBJECT
 public:
  explicit SecretField(QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return edit_; }
  QString text() const;
  bool shown() const { return shown_; }
  void setShown(bool shown);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* edit_;
  QAction* eye_;
  bool shown_ = false;
};

}  // namespace marovane::ui
