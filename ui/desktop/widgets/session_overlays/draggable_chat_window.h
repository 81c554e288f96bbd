#pragma once

#include <QPointF>
#include <QWidget>

namespace marovane::ui {

class ChatModel;
class DraggableKeyPosition;
class Draggable;

// The floating chat window of a session: 250 by 350, a 56 px title region that drags it (holding
// the 38 px row of the chat icon and "Chat", dimmed while the window has lost the focus, and a
// close button) above the chat page. It opens at its stored position, or at `chatInitPos` when none is stored.
Draggable* makeDraggableChatWindow(QWidget* overlay, ChatModel& model, QPointF chatInitPos, DraggableKeyPosition& position);

}  // namespace marovane::ui
