#include "desktop/pages/chat_page/chat_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "models/server_model/server_model.h"
#include "common/window_context/window_teardown.h"

namespace marovane::ui {

namespace {

constexpr int kMaxInputLines = 5;
// Left Shift as X11 (evdev) and macOS report it; the right one makes Enter send.
constexpr quint32 kLeftShiftScanCode = 50;
constexpr quint32 kLeftShiftMacKey = 0x38;

bool isLeftShift(const QKeyEvent* event) {
  return event->nativeScanCode() == kLeftShiftScanCode || event->nativeVirtualKey() == kLeftShiftMacKey;
}

constexpr int kBubbleRoom = 12;

QWidget* bubble(const ChatMessage& message, bool mine, int maxWidth) {
  const bool blankSender = message.author.id.trimmed().isEmpty();
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("chatBubble"));
  frame->setMaximumWidth(maxWidth);
  frame->setStyleSheet(QStringLiteral("#chatBubble{background:%1;border-radius:10px;%2}QLabel{color:white;}")
                           .arg(blankSender ? QStringLiteral("#007459") : QStringLiteral("#607d8b"),
                                blankSender ? QStringLiteral("border-bottom-right-radius:0;")
                                            : QStringLiteral("border-bottom-left-radius:0;")));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(10, 6, 10, 6);
  const Qt::Alignment align = blankSender ? Qt::AlignRight : Qt::AlignLeft;
  auto* text = new QLabel(message.text);
  text->setObjectName(QStringLiteral("chatText"));
  // The other side writes these words: shown as they are, never as markup.
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text->setAlignment(align);
  auto* time = new QLabel(chatTimeText(message.createdAt.time()));
  time->setObjectName(QStringLiteral("chatTime"));
  time->setAlignment(align);
  column->addWidget(text);
  column->addWidget(time);
  auto* row = new QWidget;
  auto* rowLayout = new QHBoxLayout(row);
  // Clear of the page's edges, where the connection manager's card column (or a scroll bar) meets it.
  rowLayout->setContentsMargins(kBubbleRoom, 2, kBubbleRoom, 2);
  if (mine) rowLayout->addStretch(1);
  rowLayout->addWidget(frame);
  if (!mine) rowLayout->addStretch(1);
  return row;
}

}  // namespace

QString chatTimeText(const QTime& time) {
  return QString::number(time.hour()) + QLatin1Char(':') + QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString chatPageTypeText(ChatPageType type) {
  switch (type) {
    case ChatPageType::mobileMain:
      return QStringLiteral("ChatPageType.mobileMain");
    case ChatPageType::desktopCM:
      return QStringLiteral("ChatPageType.desktopCM");
  }
  return {};
}

bool chatPageReadOnly(std::optional<ChatPageType> type, const ChatModel& model, const ClientListModel* clients) {
  if (!type) return false;
  const int connId = model.currentKey().connId;
  const Client* client = clients ? clients->byId(connId) : nullptr;
  if (*type == ChatPageType::mobileMain) {
    return !(connId != ChatModel::clientModeID && client && model.currentUser());
  }
  return client && client->disconnected;
}

ChatPage::ChatPage(ChatModel& model, std::optional<ChatPageType> type, QWidget* parent)
    : QWidget(parent), model_(model), type_(type) {
  setObjectName(QStringLiteral("chatPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget;
  messages_ = new QVBoxLayout(list);
  messages_->setContentsMargins(0, 4, 0, 4);
  scroll_->setWidget(list);
  column->addWidget(scroll_, 1);

  inputBar_ = new QWidget;
  auto* bar = new QHBoxLayout(inputBar_);
  bar->setContentsMargins(6, 4, 6, 6);
  input_ = new QPlainTextEdit;
  input_->setObjectName(QStringLiteral("chatInput"));
  input_->setPlaceholderText(model_.translate(QStringLiteral("Write a message")));
  input_->installEventFilter(this);
  send_ = new QPushButton(QStringLiteral("\u27A4"));
  send_->setObjectName(QStringLiteral("chatSend"));
  send_->setVisible(false);
  bar->addWidget(input_, 1);
  bar->addWidget(send_, 0, Qt::AlignBottom);
  column->addWidget(inputBar_);

  input_->setPlainText(model_.inputText());
  connect(input_, &QPlainTextEdit::textChanged, this, [this] {
    model_.setInputText(input_->toPlainText());
    send_->setVisible(!input_->toPlainText().isEmpty());
    fitInput();
  });
  connect(&model_, &ChatModel::inputTextChanged, this, [this](const QString& text) {
    if (input_->toPlainText() != text) input_->setPlainText(text);
  });
  connect(send_, &QPushButton::clicked, this, [this] {
    model_.send(ChatMessage{model_.me(), QDateTime::currentDateTime(), input_->toPlainText()});
    model_.setInputText(QString());
  });
  connect(&model_, &ChatModel::inputFocusRequested, this, [this] {
    if (input_->isVisible() && input_->focusPolicy() != Qt::NoFocus) input_->setFocus(Qt::OtherFocusReason);
  });
  connect(&model_, &ChatModel::changed, this, &ChatPage::rebuild);
  model_.inputHasFocus = [input = QPointer<QPlainTextEdit>(input_)] { return input && input->hasFocus(); };
  fitInput();
  rebuild();
}

QString ChatPage::title() const { return model_.translate(QStringLiteral("Chat")); }

const ClientListModel* ChatPage::clients() const {
  ServerModel* server = type_ ? model_.serverModel() : nullptr;
  return server ? &server->clients() : nullptr;
}

void ChatPage::fitInput() {
  const int lines = std::clamp(input_->document()->blockCount(), 1, kMaxInputLines);
  const int lineHeight = input_->fontMetrics().lineSpacing();
  input_->setFixedHeight(lines * lineHeight + 2 * static_cast<int>(input_->document()->documentMargin()) + 4);
}

void ChatPage::rebuild() {
  // Nothing is built in a window that goes down.
  if (windowIsGoing(this)) return;
  readOnly_ = chatPageReadOnly(type_, model_, clients());
  inputBar_->setVisible(!readOnly_);
  while (QLayoutItem* item = messages_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const MessageBody* body = model_.conversation(model_.currentKey());
  const int maxWidth = std::max(60, width() * 7 / 10);
  if (body) {
    QDate lastDay;
    // Stored newest first; drawn oldest at the top, with a separator where the day changes.
    for (auto it = body->messages.crbegin(); it != body->messages.crend(); ++it) {
      const QDate day = it->createdAt.date();
      if (day != lastDay) {
        auto* separator = new QLabel(QLocale().toString(day, QLocale::ShortFormat));
        separator->setObjectName(QStringLiteral("chatDateSeparator"));
        separator->setAlignment(Qt::AlignCenter);
        messages_->addWidget(separator);
        lastDay = day;
      }
      messages_->addWidget(bubble(*it, it->author.id == model_.me().id, maxWidth));
    }
  }
  messages_->addStretch(1);
  scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
}

bool ChatPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == input_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Shift && isLeftShift(key)) leftShiftDown_ = event->type() == QEvent::KeyPress;
    if (event->type() == QEvent::KeyPress) {
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      const bool leftShift = leftShiftDown_ && key->modifiers().testFlag(Qt::ShiftModifier);
      if (enter) return model_.handleInputKey(true, leftShift);
    }
  }
  return QWidget::eventFilter(watched, event);
}

QMenu* ChatPage::conversationMenu(ChatModel& model, const ClientListModel* clients, QWidget* parent) {
  auto* menu = new QMenu(parent);
  for (const auto& [key, body] : model.messages()) {
    QString text = (key.isOut() ? QStringLiteral("\u2197 ") : QStringLiteral("\u2199 ")) + body.chatUser.firstName +
                   QStringLiteral("   ") + body.chatUser.id;
    if (const Client* client = clients ? clients->byId(key.connId) : nullptr) {
      text += QStringLiteral("  \u25CF ") + QString::number(client->unreadCount);
    }
    QAction* action = menu->addAction(text);
    const MessageKey chosen = key;
    QObject::connect(action, &QAction::triggered, &model, [&model, chosen] { model.changeCurrentKey(chosen); });
  }
  return menu;
}

}  // namespace marovane::ui
