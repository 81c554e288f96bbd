#include "marovane_application.h"

#include <QEvent>
#include <QMetaEnum>
#include <exception>
#include <string>

#include "base/guarded_call.h"

namespace marovane::app {

namespace {

// "<event type> to <class>" (and the object's name when it has one), for the log line.
std::string describe(const QObject* receiver, const QEvent* event) {
  std::string text = "event ";
  const char* type = event != nullptr ? QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type()) : nullptr;
  text += type != nullptr ? type : (event != nullptr ? std::to_string(int(event->type())) : std::string("null"));
  text += " to ";
  text += receiver != nullptr ? receiver->metaObject()->className() : "null";
  if (receiver != nullptr && !receiver->objectName().isEmpty()) {
    text += " \"" + receiver->objectName().toStdString() + "\"";
  }
  return text;
}

}  // namespace

MarovaneApplication::MarovaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool MarovaneApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    try {
      ui::logGuardedFailure(describe(receiver, event), error);
    } catch (...) {
      ui::logGuardedFailure("event dispatch", error);
    }
    return false;
  }
}

}  // namespace marovane::app
