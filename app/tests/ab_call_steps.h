#pragma once

#include <QString>
#include <functional>

class QObject;

namespace marovane::ui {
class WindowContext;
}

// The snapshot tool's calls of the main window's address-book model, as the address-book tab,
// its dialogs and the peer cards make them.
namespace ab_call_steps {

using Print = std::function<void(const QString& line)>;
using Done = std::function<void(int exitCode)>;

// Why the JSON of --ab-call or --ab-start names no operation this tool can call ("" when it
// does): {"op": NAME} with the operation's arguments as "id", "ids", "alias", "password", "hash",
// "note", "tags", "tag", "old", "new", "color" (an integer or "0xAARRGGBB"), "book" and "on".
QString checkCall(const QString& json);

// Once the main window's models pull nothing (at most 10 s), calls the operation. With `await`
// it waits for it (at most 30 s) and prints "result: " and true, false, null, the text or a
// JSON list; without, it goes on at once and the operation runs on meanwhile. A call that
// fails prints "error: TEXT" and ends with exit code 1.
void runCall(QObject* owner, marovane::ui::WindowContext& main, const QString& json, bool await, const Print& print,
             const Done& done);

// Prints "toast: TEXT" for every toast that is shown from now on, in any window.
void watchToasts(QObject* owner, const Print& print);

}  // namespace ab_call_steps
