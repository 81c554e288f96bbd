#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <optional>

#include "common/view_elements/line_icons.h"

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

// The pieces the address-book dialogs are built from.
namespace marovane::ui::ab_dialog_parts {

// Every address-book dialog is at most this wide.
inline constexpr int kDialogWidth = 500;

// A dialog title: the icon (when given) before the text, 21 px; with `elide` a long text is cut
// with an ellipsis instead of widening the dialog.
QWidget* iconTitle(std::optional<LineIcon> icon, const QString& text, const QColor& iconColor = QColor(0x20, 0x46, 0x3B),
                   bool elide = false);

// The thin progress bar a dialog shows while its action runs; hidden until then.
QProgressBar* busyBar(QWidget* parent);

// An amber information mark before a 12 px note.
QWidget* warningLine(const QString& text, QWidget* parent);

// A one-line label that shows as much of its text as fits, ending with an ellipsis; its text and
// accessible name stay whole.
class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A labelled text of several lines: one to three lines tall as it grows, at most `maxLength`
// characters (longer pastes are cut), with the count under it.
class NoteField : public QWidget {
  Q_OBJECT
 public:
  NoteField(const QString& label, int maxLength, QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  QPlainTextEdit* editor() const { return edit_; }
  QLabel* counter() const { return counter_; }

 protected:
  void showEvent(QShowEvent* event) override;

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

}  // namespace marovane::ui::ab_dialog_parts
