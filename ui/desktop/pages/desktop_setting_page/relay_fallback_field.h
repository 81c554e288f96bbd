#pragma once

#include <QString>
#include <QValidator>
#include <QWidget>
#include <memory>

namespace marovane::ui {

struct SettingsEnv;

// The delay before a WebRTC connection falls back to the relay: 0 to 99 seconds with at most one
// decimal digit. An edit after which the text no longer fits is refused, so the text typed before
// it stays; an empty text is allowed while typing.
class RelayFallbackValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

// Whether the Apply button shows, and whether it may be pressed, for the typed and stored texts.
struct RelayFallbackApply {
  bool visible = false;
  bool enabled = false;
};
RelayFallbackApply relayFallbackApply(const QString& typed, const QString& stored, bool fixed);

// The field and its Apply button, starting from the stored local option; Apply stores the trimmed
// text. A rebuild of the tab starts again from the store.
QWidget* relayFallbackRow(std::shared_ptr<SettingsEnv> env);

}  // namespace marovane::ui
