#pragma once

#include <QObject>
#include <QString>

namespace marovane::ui {

// The content of a text field as a model: pages and models write the text and the selection, the
// field shows them and writes back what the user types. Offsets count UTF-16 code units and are
// kept inside the text.
class TextEditingController : public QObject {
  Q_OBJECT
 public:
  explicit TextEditingController(QString text = {}, QObject* parent = nullptr);

  const QString& text() const { return text_; }
  // A new text puts the caret at its end; the same text again changes nothing.
  void setText(const QString& text);
  int selectionBase() const { return selectionBase_; }
  int selectionExtent() const { return selectionExtent_; }
  bool hasSelection() const { return selectionBase_ != selectionExtent_; }
  // Offsets outside the text are clamped into it.
  void setSelection(int base, int extent);
  void selectAll() { setSelection(0, int(text_.size())); }

 Q_SIGNALS:
  void changed();

 private:
  QString text_;
  int selectionBase_ = 0;
  int selectionExtent_ = 0;
};

// A text field that holds a peer ID in its display form.
class IDTextEditingController : public TextEditingController {
  Q_OBJECT
 public:
  using TextEditingController::TextEditingController;
  // The ID as it is used: the text without white space.
  QString id() const;
  // Shows the ID in its display form.
  void setId(const QString& id);
};

}  // namespace marovane::ui
