#include "models/file_model/file_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include "common/refresh_wrapper/rebuild_listener.h"
#include "common/widgets/custom_alert_dialog.h"
#include "common/widgets/dialog_button.h"
#include "common/widgets/dialog_text_field.h"
#include "common/widgets/overlay_dialog_manager.h"
#include "generated_bridge/bridge_result.h"
#include "log/log.h"

namespace marovane::ui {

namespace {

constexpr int kBodyWidth = 400;
constexpr int kBodyMinHeight = 100;
constexpr int kRenameWidth = 500;
constexpr int kWarningIconSize = 24;
const QString kRed = QStringLiteral("#ff3b30");

using Translate = std::function<QString(const QString&)>;

QIcon standardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

QWidget* warningTitle(const QString& text, bool centred) {
  auto* title = new QWidget;
  auto* row = new QHBoxLayout(title);
  row->setContentsMargins(0, 0, 0, 0);
  if (centred) row->addStretch(1);
  auto* icon = new QLabel;
  // The warning sign in red, its shape kept.
  QPixmap sign = standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kWarningIconSize, kWarningIconSize);
  QPainter tint(&sign);
  tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
  tint.fillRect(sign.rect(), QColor(kRed));
  tint.end();
  icon->setPixmap(sign);
  row->addWidget(icon);
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("dialogTitle"));
  row->addWidget(label);
  row->addStretch(1);
  return title;
}

// The body of a question: its width fixed, and as high as its wrapped lines need, at least the
// minimum; the dialog sizes its scrolling area from that.
class QuestionBody : public QWidget {
 public:
  QuestionBody() { setFixedWidth(kBodyWidth); }
  QSize sizeHint() const override {
    const int needed = layout() != nullptr ? layout()->heightForWidth(kBodyWidth) : 0;
    return QSize(kBodyWidth, std::max(kBodyMinHeight, needed));
  }
  QSize minimumSizeHint() const override { return sizeHint(); }
};

QWidget* body(QVBoxLayout** column) {
  auto* content = new QuestionBody;
  *column = new QVBoxLayout(content);
  (*column)->setContentsMargins(0, 0, 0, 0);
  return content;
}

QLabel* wrapped(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QCheckBox* forAllBox(const Translate& translate, bool checked, std::function<void(bool)> onForAll) {
  auto* box = new QCheckBox;
  showTranslated(box, QStringLiteral("Do this for all conflicts"), translate);
  box->setObjectName(QString::fromLatin1(kForAllCheckboxName));
  // The box is drawn in full here: the app's style rounds the indicator's corners only.
  box->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid #8a97ab;"
                                    " border-radius: 3px; background: white; }"
                                    " QCheckBox::indicator:checked { background: #0071ff; border-color: #0071ff; }"));
  box->setChecked(checked);
  QObject::connect(box, &QCheckBox::toggled, box, [onForAll = std::move(onForAll)](bool on) {
    if (onForAll) onForAll(on);
  });
  return box;
}

template <typename T>
QCoro::Task<std::optional<T>> awaitDialog(const DialogFuture<T>& future) {
  try {
    co_return co_await future;
  } catch (const DialogError& error) {
    vqx::log::get("App::file_model")->error("file dialog: {}", error.what());
    co_return std::nullopt;
  }
}

// A question under a red warning title: the body's lines from fillBody, then Cancel (false),
// optionally Skip (none) and OK (true); Enter means OK and Escape Cancel.
QCoro::Task<std::optional<bool>> askWarning(OverlayDialogManager& dialogs, QString title, bool centredTitle,
                                            bool withSkip, std::function<void(QVBoxLayout*, const Translate&)> fillBody) {
  const Translate translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  DialogBuilder<bool> builder = [=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    QVBoxLayout* column = nullptr;
    QWidget* content = body(&column);
    fillBody(column, translate);
    column->addStretch(1);
    auto cancel = [close] { close(false); };
    auto ok = [close] { close(true); };
    std::vector<QWidget*> actions{dialogButton(
        QStringLiteral("Cancel"), translate,
        {.onPressed = cancel, .icon = standardIcon(QStyle::SP_DialogCloseButton), .isOutline = true})};
    if (withSkip) {
      actions.push_back(dialogButton(QStringLiteral("Skip"), translate,
                                     {.onPressed = [close] { close(std::nullopt); },
                                      .icon = standardIcon(QStyle::SP_ArrowForward),
                                      .isOutline = true}));
    }
    actions.push_back(
        dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok, .icon = standardIcon(QStyle::SP_DialogApplyButton)}));
    return new CustomAlertDialog({.title = warningTitle(title, centredTitle),
                                  .content = content,
                                  .actions = actions,
                                  .onSubmit = ok,
                                  .onCancel = cancel,
                                  .dark = dark});
  };
  DialogFuture<bool> future = dialogs.show<bool>(builder);
  co_return co_await awaitDialog(future);
}

}  // namespace

QCoro::Task<std::optional<bool>> showFileConfirmDialog(OverlayDialogManager& dialogs, QString title, QString content,
                                                       bool showCheckbox, bool isIdentical, bool forAll,
                                                       std::function<void(bool)> onForAll) {
  std::function<void(QVBoxLayout*, const Translate&)> fill = [=](QVBoxLayout* column, const Translate& translate) {
    auto* question = wrapped(translate(QStringLiteral("This file exists, skip or overwrite this file?")));
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    column->addWidget(question);
    column->addWidget(wrapped(content));
    if (isIdentical) {
      column->addSpacing(5);
      column->addWidget(wrapped(translate(QStringLiteral("identical_file_tip"))));
    }
    if (showCheckbox) column->addWidget(forAllBox(translate, forAll, onForAll));
  };
  auto asked = askWarning(dialogs, std::move(title), false, true, std::move(fill));
  co_return co_await std::move(asked);
}

QCoro::Task<std::optional<bool>> showRemoveDialog(OverlayDialogManager& dialogs, QString title, QString content,
                                                  bool showCheckbox, bool forAll, std::function<void(bool)> onForAll) {
  std::function<void(QVBoxLayout*, const Translate&)> fill = [=](QVBoxLayout* column, const Translate& translate) {
    column->addWidget(wrapped(content));
    column->addSpacing(5);
    auto* warning = wrapped(translate(QStringLiteral("This is irreversible!")));
    warning->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(kRed));
    column->addWidget(warning);
    if (showCheckbox) column->addWidget(forAllBox(translate, forAll, onForAll));
  };
  auto asked = askWarning(dialogs, std::move(title), true, false, std::move(fill));
  co_return co_await std::move(asked);
}

QCoro::Task<void> showRenameDialog(OverlayDialogManager& dialogs, QString name, RenameSubmit submit) {
  const Translate translate = dialogs.services().translate;
  const bool dark = dialogs.services().isDark();
  DialogBuilder<bool> builder = [=](auto, DialogClose<bool> close, QWidget*) -> QWidget* {
    auto* field = new DialogTextField(translate(QStringLiteral("Rename")) + QLatin1Char(' ') + name, name);
    QPointer<DialogTextField> held(field);
    QObject::connect(field->lineEdit(), &QLineEdit::textEdited, field, [held] {
      if (held) held->setErrorText(QString());
    });
    auto cancel = [close] { close(std::nullopt); };
    auto ok = [close, held, submit] {
      if (!held) return;
      auto attempt = [](DialogClose<bool> close, QPointer<DialogTextField> field, RenameSubmit submit) -> QCoro::Task<void> {
        const std::optional<QString> error = co_await submit(field->text());
        if (!field) co_return;
        if (error) {
          field->setErrorText(*error);
        } else {
          close(true);
        }
      };
      bridge::runLogged(attempt(close, held, submit), "rename");
    };
    std::vector<QWidget*> actions{
        dialogButton(QStringLiteral("Cancel"), translate,
                     {.onPressed = cancel, .icon = standardIcon(QStyle::SP_DialogCloseButton), .isOutline = true}),
        dialogButton(QStringLiteral("OK"), translate, {.onPressed = ok, .icon = standardIcon(QStyle::SP_DialogApplyButton)})};
    field->setMinimumWidth(kRenameWidth - 100);
    field->lineEdit()->setFocus();
    return new CustomAlertDialog({.content = field,
                                  .actions = actions,
                                  .maxContentWidth = kRenameWidth,
                                  .onSubmit = ok,
                                  .onCancel = cancel,
                                  .dark = dark});
  };
  DialogFuture<bool> future = dialogs.show<bool>(builder);
  co_await awaitDialog(future);
}

}  // namespace marovane::ui
