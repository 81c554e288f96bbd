#include "desktop/widgets/session_overlays/draggable_chat_window.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/view_elements/app_assets.h"
#include "common/widgets/draggable_key_position.h"
#include "desktop/pages/chat_page/chat_page.h"
#include "desktop/widgets/session_overlays/draggable.h"
#include "models/chat_model/chat_model.h"

namespace marovane::ui {

namespace {

constexpr int kTitleBarHeight = 38;

constexpr int kTitleIconSize = 18;

QWidget* titleBar(ChatModel& model, Draggable* window, const QString& chatText, const QColor& ink) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("chatTitleBar"));
  bar->setFixedHeight(kTitleBarHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(10, 0, 4, 0);
  auto* title = new QWidget;
  title->setObjectName(QStringLiteral("chatTitle"));
  auto* titleRow = new QHBoxLayout(title);
  titleRow->setContentsMargins(0, 0, 0, 0);
  // The chat bubble that the toolbar's chat button shows, drawn: not a font's emoji, which a
  // machine without an emoji font shows as an empty box.
  auto* mark = new QLabel;
  mark->setObjectName(QStringLiteral("chatTitleIcon"));
  mark->setPixmap(svgAsset(QStringLiteral("assets/chat.svg"), QSize(kTitleIconSize, kTitleIconSize), ink));
  titleRow->addWidget(mark);
  titleRow->addWidget(new QLabel(chatText));
  auto* opacity = new QGraphicsOpacityEffect(title);
  opacity->setOpacity(model.isWindowFocus.value() ? 1.0 : 0.4);
  title->setGraphicsEffect(opacity);
  QObject::connect(&model.isWindowFocus, &ObservableFlag::changed, opacity,
                   [opacity](bool focus) { opacity->setOpacity(focus ? 1.0 : 0.4); });
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("chatClose"));
  close->setToolTip(QStringLiteral("Close"));
  close->setText(QStringLiteral("\u2715"));
  close->setAutoRaise(true);
  QObject::connect(close, &QToolButton::clicked, &model, [&model] { model.hideChatWindowOverlay(); });
  row->addWidget(title);
  row->addStretch(1);
  row->addWidget(close);
  return new CustomAppBar([window](QPointF delta) { window->dragUpdate(delta); }, bar);
}

}  // namespace

Draggable* makeDraggableChatWindow(QWidget* overlay, ChatModel& model, QPointF chatInitPos, DraggableKeyPosition& position) {
  if (position.isInvalid()) position.update(chatInitPos);
  const QSize size = ChatModel::kChatWindowSize;
  auto* window = new Draggable(overlay, position,
                               {.checkKeyboard = true, .checkScreenSize = true, .size = QSizeF(size), .chatModel = &model});
  window->setObjectName(QStringLiteral("draggableChatWindow"));
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("chatWindowFrame"));
  frame->setStyleSheet(QStringLiteral("#chatWindowFrame{border:1px solid rgba(128,128,128,80);background:palette(window);}"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* page = new ChatPage(model);
  column->addWidget(titleBar(model, window, page->title(), overlay->palette().color(QPalette::WindowText)));
  column->addWidget(page, 1);
  window->setContent(frame);
  window->show();
  window->raise();
  return window;
}

}  // namespace marovane::ui
