#include "common/widgets/dialog/note_text_field.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "common/widgets/custom_alert_dialog.h"

namespace marovane::ui {

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

NoteTextField::NoteTextField(const TranslateText& translate, std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), editor_(new QPlainTextEdit), counter_(new QLabel), onCancel_(std::move(onCancel)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  editor_->setObjectName(QStringLiteral("noteTextField"));
  editor_->setAccessibleName(translate(QStringLiteral("input note here")));
  editor_->setPlaceholderText(translate(QStringLiteral("input note here")));
  editor_->setTabChangesFocus(true);
  editor_->setStyleSheet(QStringLiteral("QPlainTextEdit{padding:4px 6px;border:1px solid #C9D3D0;border-radius:8px;}"
                                        "QPlainTextEdit:focus{border:1px solid #007459;}"));
  editor_->setMinimumHeight(editor_->fontMetrics().lineSpacing() * kMinLines + 16);
  CustomAlertDialog::keepEnterAndEscape(editor_);
  editor_->installEventFilter(this);
  column->addWidget(editor_, 1);
  counter_->setObjectName(QStringLiteral("noteLengthCounter"));
  counter_->setAlignment(Qt::AlignRight);
  counter_->setStyleSheet(QStringLiteral("font-size:12px;color:#6B7B76;"));
  column->addWidget(counter_);
  connect(editor_, &QPlainTextEdit::textChanged, this, &NoteTextField::limitLength);
  limitLength();
}

void NoteTextField::setText(const QString& text) {
  editor_->setPlainText(text.left(kMaxLength));
  // A note taken up again goes on where it ended.
  editor_->moveCursor(QTextCursor::End);
}

void NoteTextField::limitLength() {
  const QString text = editor_->toPlainText();
  if (text.size() > kMaxLength) {
    // Whatever was typed or pasted past the limit is dropped, the caret kept where it can be.
    const int caret = std::min(editor_->textCursor().position(), kMaxLength);
    const QSignalBlocker quiet(editor_);
    editor_->setPlainText(text.left(kMaxLength));
    QTextCursor cursor = editor_->textCursor();
    cursor.setPosition(caret);
    editor_->setTextCursor(cursor);
  }
  counter_->setText(QStringLiteral("%1/%2").arg(std::min<qsizetype>(text.size(), kMaxLength)).arg(kMaxLength));
}

bool NoteTextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool down = event->type() == QEvent::KeyPress;
    if (isEnter(key->key())) {
      if (down) editor_->textCursor().insertText(QStringLiteral("\n"));
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      if (down && onCancel_) onCancel_();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void NoteTextField::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (focusAsked_) return;
  focusAsked_ = true;
  QTimer::singleShot(0, editor_, [editor = QPointer<QPlainTextEdit>(editor_)] {
    if (editor) editor->setFocus(Qt::OtherFocusReason);
  });
}

NoteTextField* buildNoteTextField(const TranslateText& translate, const QString& text, std::function<void()> onCancel) {
  auto* field = new NoteTextField(translate, std::move(onCancel));
  field->setText(text);
  return field;
}

}  // namespace marovane::ui
