#include "common/widgets/dialog/address_book_fields.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/widgets/dialog/field_icons.h"

namespace marovane::ui {

namespace {

constexpr int kMaxNoteLines = 3;

}  // namespace

AbNoteField::AbNoteField(const QString& label, int maxLength, QWidget* parent)
    : QWidget(parent), maxLength_(maxLength) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* title = new QLabel(label, this);
  column->addWidget(title);
  edit_ = new QPlainTextEdit(this);
  edit_->setAccessibleName(label);
  edit_->setTabChangesFocus(true);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  title->setBuddy(edit_);
  column->addWidget(edit_);
  counter_ = new QLabel(this);
  counter_->setAlignment(Qt::AlignRight);
  QFont small = counter_->font();
  small.setPixelSize(12);
  counter_->setFont(small);
  column->addWidget(counter_);
  connect(edit_, &QPlainTextEdit::textChanged, this, &AbNoteField::onChanged);
  // The lines a text wraps into are known only once it is laid out at the field's width, and
  // change with it: the field follows them, so it never shows a scroll bar for what fits.
  connect(edit_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          &AbNoteField::fitHeight);
  edit_->installEventFilter(this);
  onChanged();
}

bool AbNoteField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::Resize) {
    const auto* resize = static_cast<QResizeEvent*>(event);
    if (resize->size().width() != resize->oldSize().width()) fitHeight();
  }
  return QWidget::eventFilter(watched, event);
}

QString AbNoteField::text() const { return edit_->toPlainText(); }

void AbNoteField::setText(const QString& text) { edit_->setPlainText(text.left(maxLength_)); }

void AbNoteField::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  fitHeight();
  QTimer::singleShot(0, edit_, [edit = edit_] { edit->setFocus(); });
}

void AbNoteField::onChanged() {
  const QString text = edit_->toPlainText();
  if (text.size() > maxLength_) {
    // A paste beyond the limit keeps its first characters; the caret stays at the end.
    const QSignalBlocker quiet(edit_);
    edit_->setPlainText(text.left(maxLength_));
    edit_->moveCursor(QTextCursor::End);
  }
  counter_->setText(QStringLiteral("%1/%2").arg(edit_->toPlainText().size()).arg(maxLength_));
  fitHeight();
}

void AbNoteField::fitHeight() {
  // One to three lines of the text as wrapped at the field's width; past three it scrolls.
  int lines = 0;
  for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next()) {
    lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
  }
  // A text that fits its lines needs no scroll bar, whose room would wrap it once more.
  edit_->setVerticalScrollBarPolicy(lines <= kMaxNoteLines ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  lines = std::clamp(lines, 1, kMaxNoteLines);
  const int frame = 2 * edit_->frameWidth() + int(edit_->document()->documentMargin() * 2);
  edit_->setFixedHeight(lines * edit_->fontMetrics().lineSpacing() + frame);
}

SecretField::SecretField(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  edit_ = new QLineEdit(this);
  edit_->setEchoMode(QLineEdit::Password);
  eye_ = edit_->addAction(field_icons::eye(QColor(0x20, 0x46, 0x3B), true), QLineEdit::TrailingPosition);
  connect(eye_, &QAction::triggered, this, [this] { setShown(!shown_); });
  row->addWidget(edit_);
}

QString SecretField::text() const { return edit_->text(); }

void SecretField::setShown(bool shown) {
  shown_ = shown;
  edit_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
  eye_->setIcon(field_icons::eye(QColor(0x20, 0x46, 0x3B), !shown));
}

void SecretField::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QTimer::singleShot(0, edit_, [edit = edit_] { edit->setFocus(); });
}

}  // namespace marovane::ui
