#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <functional>

#include "common/widgets/shared_routines.h"

class QLabel;

namespace marovane::ui {

// The note of an audited connection: several lines of at most 256 characters with their count
// below. Enter starts a new line, never submits its dialog, and Escape runs the cancel action;
// the dialog around it never sees either key from it. It takes the keys once it is shown.
class NoteTextField : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxLength = 256;
  static constexpr int kMinLines = 5;

  NoteTextField(const TranslateText& translate, std::function<void()> onCancel, QWidget* parent = nullptr);

  QPlainTextEdit* editor() const { return editor_; }
  QString text() const { return editor_->toPlainText(); }
  void setText(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void limitLength();

  QPlainTextEdit* editor_;
  QLabel* counter_;
  std::function<void()> onCancel_;
  bool focusAsked_ = false;
};

// The note input of both note dialogs, holding `text` at first.
NoteTextField* buildNoteTextField(const TranslateText& translate, const QString& text, std::function<void()> onCancel);

}  // namespace marovane::ui
