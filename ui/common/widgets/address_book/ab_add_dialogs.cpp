#include "common/widgets/address_book/ab_add_dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "common/formatter/id_formatter.h"
#include "common/formatter/id_text_input_formatter.h"
#include "common/widgets/address_book/address_book_tag.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog/address_book_fields.h"
#include "common/widgets/dialog/dialog_parts.h"
#include "common/widgets/dialog/dialog_text_field.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "models/ab_model/ab_model.h"

namespace marovane::ui {

namespace {

constexpr int kLabelWidth = 100;
constexpr int kFieldWidth = 200;
constexpr int kNoteLines = 3;
// The height of the dialog's one-line fields, which the labels beside them match.
constexpr int kLineFieldHeight = 34;

using dialog_parts::busyBar;

// A note of one to three lines as it grows, cut at the book's longest note.
class AddIdNote : public QPlainTextEdit {
 public:
  explicit AddIdNote(QWidget* parent = nullptr) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    // As the dialog's line fields look.
    setStyleSheet(QStringLiteral("QPlainTextEdit{padding:2px 4px;border:1px solid #C9D3D0;border-radius:6px;}"
                                 "QPlainTextEdit:focus{border:1px solid #007459;}"));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
      const QString text = toPlainText();
      if (text.size() > kAbPeerNoteMaxLength) {
        const QSignalBlocker quiet(this);
        setPlainText(text.left(kAbPeerNoteMaxLength));
        moveCursor(QTextCursor::End);
      }
      fit();
    });
    fit();
  }

 private:
  void fit() {
    const int lines = std::clamp(int(document()->size().height()), 1, kNoteLines);
    const int line = fontMetrics().lineSpacing();
    setFixedHeight(std::max(kLineFieldHeight, lines * line + 2 * int(document()->documentMargin()) + 8));
  }
};

}  // namespace

QStringList splitTagNames(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[\\s,;\\n\\r]+"));
  return text.split(separators, Qt::SkipEmptyParts);
}

std::optional<QString> reservedTagName(const QStringList& names, const TranslateText& translate) {
  const QString translated = translate ? translate(kUntaggedTag) : kUntaggedTag;
  for (const QString& name : names) {
    if (name == kUntaggedTag || name == translated) return name;
  }
  return std::nullopt;
}

void abAddTag(const AddressBookDialogServices& services) {
  AbModel* ab = &services.ab;
  const TranslateText translate = services.translate;
  const auto errorToast = services.showErrorToast;
  const bool dark = services.dark;
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tip = new QLabel(translate(QStringLiteral("whitelist_sep")), content);
    tip->setWordWrap(true);
    column->addWidget(tip);
    auto* field = new DialogTextField({.title = {}}, content);
    field->lineEdit()->setAccessibleName(translate(QStringLiteral("Add Tag")));
    column->addWidget(field);
    QProgressBar* busy = busyBar(content);
    column->addWidget(busy);
    QPointer<DialogTextField> held(field);
    QPointer<QProgressBar> busyHeld(busy);
    auto submit = [=] {
      if (!held) return;
      if (busyHeld) busyHeld->show();
      const QString text = held->text().trimmed();
      if (text.isEmpty()) {
        close(true);
        return;
      }
      const QStringList names = splitTagNames(text);
      if (const std::optional<QString> reserved = reservedTagName(names, translate)) {
        if (errorToast) errorToast(translate(QStringLiteral("Tag name cannot be ")) + u'"' + *reserved + u'"');
        if (busyHeld) busyHeld->hide();
        return;
      }
      // The book shows a failure of its own; the dialog's work is done.
      bridge::runLogged(ab->addTags(names), "add tags");
      close(true);
    };
    return dialog_parts::okCancelDialog(translate, dark,
                                        {.title = dialog_parts::title(translate(QStringLiteral("Add Tag"))),
                                         .content = content,
                                         .onOk = submit,
                                         .onCancel = [close] { close(false); },
                                         .icons = true});
  });
  (void)future;
}

void addIdToCurrentAb(const AddressBookDialogServices& services, bool portrait) {
  AbModel* ab = &services.ab;
  if (ab->isCurrentAbFull(true)) return;
  const TranslateText translate = services.translate;
  const bool dark = services.dark;
  // The tags as the dialog opens.
  const QStringList tags = ab->current().tags();
  const bool shared = !ab->current().isPersonal();
  auto future = services.dialogs.show<bool>([=](std::function<void()>, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, portrait ? 0 : kLabelWidth);
    column->addLayout(grid);
    int row = 0;
    // A row: its label on the left, or upright inside the field.
    const auto place = [&](const QString& label, QWidget* field, bool required = false) {
      if (!portrait) {
        auto* text = new QLabel(required ? QStringLiteral("<span style='color:#D32F2F'>*</span>") + label.toHtmlEscaped() : label,
                                content);
        text->setTextFormat(required ? Qt::RichText : Qt::PlainText);
        text->setBuddy(field);
        // Level with the field's first line.
        text->setMinimumHeight(kLineFieldHeight);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(text, row, 0, Qt::AlignLeft | Qt::AlignTop);
      }
      field->setMinimumWidth(kFieldWidth);
      grid->addWidget(field, row, portrait ? 0 : 1, 1, portrait ? 2 : 1);
      ++row;
    };

    const QString idLabel = translate(QStringLiteral("ID"));
    auto* idField = new DialogTextField({.title = portrait ? QStringLiteral("* ") + idLabel : QString(),
                                         .inputFilter = new IDTextInputValidator},
                                        content);
    idField->lineEdit()->setAccessibleName(idLabel);
    place(idLabel, idField, true);
    const QString aliasLabel = translate(QStringLiteral("Alias"));
    auto* aliasField = new DialogTextField({.title = portrait ? aliasLabel : QString()}, content);
    aliasField->lineEdit()->setAccessibleName(aliasLabel);
    place(aliasLabel, aliasField);
    SecretField* password = nullptr;
    if (shared) {
      const QString passwordLabel = translate(QStringLiteral("Password"));
      password = new SecretField(content);
      password->lineEdit()->setAccessibleName(passwordLabel);
      if (portrait) password->lineEdit()->setPlaceholderText(passwordLabel);
      place(passwordLabel, password);
    }
    const QString noteLabel = translate(QStringLiteral("Note"));
    auto* note = new AddIdNote(content);
    note->setAccessibleName(noteLabel);
    if (portrait) note->setPlaceholderText(noteLabel);
    place(noteLabel, note);

    auto chosen = std::make_shared<QStringList>();
    if (!tags.isEmpty()) {
      QWidget* chips = tagChoiceChips(*ab, tags, chosen, translate, content);
      place(translate(QStringLiteral("Tags")), chips);
    }
    if (!ab->current().isPersonal()) column->addWidget(dialog_parts::warningLine(translate(QStringLiteral("share_warning_tip")), content));
    QProgressBar* busy = busyBar(content);
    column->addWidget(busy);

    QPointer<DialogTextField> idHeld(idField);
    QPointer<DialogTextField> aliasHeld(aliasField);
    QPointer<SecretField> passwordHeld(password);
    QPointer<AddIdNote> noteHeld(note);
    QPointer<QProgressBar> busyHeld(busy);
    auto running = std::make_shared<bool>(false);
    auto submit = [=] {
      if (*running || !idHeld) return;
      idHeld->setErrorText(std::nullopt);
      const QString id = trimID(idHeld->text());
      if (id.isEmpty()) {
        close(true);
        return;
      }
      if (ab->idContainByCurrent(id)) {
        idHeld->setErrorText(translate(QStringLiteral("ID already exists")));
        return;
      }
      *running = true;
      if (busyHeld) busyHeld->show();
      const QString alias = aliasHeld ? aliasHeld->text().trimmed() : QString();
      const QString secret = shared && passwordHeld ? passwordHeld->text() : QString();
      const QString noteText = noteHeld ? noteHeld->toPlainText() : QString();
      bridge::runLogged(
          [](AbModel* model, QString peerId, QString peerAlias, QString peerPassword, QStringList peerTags, QString peerNote,
             DialogClose<bool> done, QPointer<DialogTextField> idLine, QPointer<QProgressBar> bar,
             std::shared_ptr<bool> flag) -> QCoro::Task<void> {
            const std::optional<QString> error = co_await model->addIdToCurrent(peerId, peerAlias, peerPassword, peerTags, peerNote);
            *flag = false;
            if (!error) {
              done(true);
              co_return;
            }
            if (bar) bar->hide();
            if (idLine) idLine->setErrorText(*error);
          }(ab, id, alias, secret, *chosen, noteText, close, idHeld, busyHeld, running),
          "add ID");
    };
    return dialog_parts::okCancelDialog(translate, dark,
                                        {.title = dialog_parts::title(translate(QStringLiteral("Add ID"))),
                                         .content = content,
                                         .onOk = submit,
                                         .onCancel = [close] { close(false); },
                                         .icons = true});
  });
  (void)future;
}

}  // namespace marovane::ui
