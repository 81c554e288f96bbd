#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "models/chat_model/chat_model.h"

class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace marovane::ui {

class ClientListModel;

enum class ChatPageType { mobileMain, desktopCM };
// "ChatPageType." and the member's name.
QString chatPageTypeText(ChatPageType type);

// "H:MM" of a message's time.
QString chatTimeText(const QTime& time);
// Whether the page shows its messages without the input bar.
bool chatPageReadOnly(std::optional<ChatPageType> type, const ChatModel& model, const ClientListModel* clients);

// The text chat of a chat model's current conversation: the messages as bubbles with date
// separators and an input bar of one to five lines with a send button. Serves the floating chat
// window of a session (no type) and the connection manager's side page.
class ChatPage : public QWidget {
  Q_OBJECT
 public:
  explicit ChatPage(ChatModel& model, std::optional<ChatPageType> type = std::nullopt, QWidget* parent = nullptr);

  QString title() const;
  QPlainTextEdit* input() const { return input_; }
  bool readOnly() const { return readOnly_; }
  // The picker of conversations of `model`, newest at the end as they began.
  static QMenu* conversationMenu(ChatModel& model, const ClientListModel* clients, QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void fitInput();
  const ClientListModel* clients() const;

  ChatModel& model_;
  std::optional<ChatPageType> type_;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* messages_ = nullptr;
  QWidget* inputBar_ = nullptr;
  QPlainTextEdit* input_ = nullptr;
  QPushButton* send_ = nullptr;
  bool readOnly_ = false;
  bool leftShiftDown_ = false;
};

}  // namespace marovane::ui
