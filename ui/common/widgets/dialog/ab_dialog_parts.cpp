#include "common/widgets/dialog/ab_dialog_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/widgets/dialog/field_icons.h"

namespace marovane::ui::ab_dialog_parts {

namespace {

constexpr int kTitlePx = 21;
constexpr int kIconPx = 22;
constexpr int kMaxNoteLines = 3;

}  // namespace

QWidget* iconTitle(std::optional<LineIcon> icon, const QString& text, const QColor& iconColor, bool elide) {
  auto* title = new QWidget;
  auto* row = new QHBoxLayout(title);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  if (icon) {
    auto* mark = new QLabel(title);
    mark->setPixmap(lineIconPixmap(*icon, iconColor, kIconPx, title->devicePixelRatioF()));
    mark->setFixedSize(kIconPx, kIconPx);
    row->addWidget(mark);
  }
  QLabel* label = elide ? new ElidedLabel(text, title) : new QLabel(text, title);
  QFont font = label->font();
  font.setPixelSize(kTitlePx);
  label->setFont(font);
  row->addWidget(label, 1);
  // A title cut short never widens the dialog past its width.
  if (elide) title->setMaximumWidth(kDialogWidth);
  return title;
}

QProgressBar* busyBar(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(QStringLiteral("dialogBusy"));
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedHeight(4);
  bar->hide();
  return bar;
}

QWidget* warningLine(const QString& text, QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 8, 0, 0);
  row->setSpacing(6);
  auto* mark = new QLabel(line);
  mark->setPixmap(lineIconPixmap(LineIcon::info, QColor(0xFF, 0xC1, 0x07), 16, line->devicePixelRatioF()));
  mark->setFixedSize(16, 16);
  row->addWidget(mark, 0, Qt::AlignTop);
  auto* words = new QLabel(text, line);
  words->setWordWrap(true);
  QFont font = words->font();
  font.setPixelSize(12);
  words->setFont(font);
  row->addWidget(words, 1);
  return line;
}

QSize ElidedLabel::minimumSizeHint() const { return {fontMetrics().horizontalAdvance(QStringLiteral("...")), QLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.setFont(font());
  painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
}

NoteField::NoteField(const QString& label, int maxLength, QWidget* parent) : QWidget(parent), maxLength_(maxLength) {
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
  connect(edit_, &QPlainTextEdit::textChanged, this, &NoteField::onChanged);
  onChanged();
}

QString NoteField::text() const { return edit_->toPlainText(); }

void NoteField::setText(const QString& text) { edit_->setPlainText(text.left(maxLength_)); }

void NoteField::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  fitHeight();
  QTimer::singleShot(0, edit_, [edit = edit_] { edit->setFocus(); });
}

void NoteField::onChanged() {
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

void NoteField::fitHeight() {
  // One to three lines of the text as wrapped at the field's width.
  int lines = 0;
  for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next()) {
    lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
  }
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

}  // namespace marovane::ui::ab_dialog_parts
