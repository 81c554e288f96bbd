#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <functional>

namespace marovane::ui {

// A drop-down selector of settings and dialogs: the user sees `values`, the caller gets the
// matching entry of `keys`. It starts on the text of `initialKey` (the first text when that key
// is not among the keys) and keeps a picked text only until its parent builds it again, so
// callers that want a choice to last build it from the stored value.
class ComboBox : public QComboBox {
  Q_OBJECT
 public:
  ComboBox(QStringList keys, QStringList values, const QString& initialKey, std::function<void(const QString&)> onChanged,
           bool enabled = true, QWidget* parent = nullptr);

  const QString& shownText() const { return shown_; }
  // Picks the entry at `index` as the user does from the open list.
  void pick(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QPalette themePalette() const;
  void applyLook();

  QStringList keys_;
  QStringList values_;
  QString shown_;
  std::function<void(const QString&)> onChanged_;
  bool styling_ = false;
};

}  // namespace marovane::ui
