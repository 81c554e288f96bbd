#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

class QTextEdit;

namespace marovane::ui {

// The sign-in address when the browser did not open: a hint, then the address on one underlined
// line cut with an ellipsis; pressing it shows the whole address as selectable text and copies
// it. Another address collapses it again.
class OidcAuthFallback : public QWidget {
  Q_OBJECT
 public:
  explicit OidcAuthFallback(bool dark, QWidget* parent = nullptr);

  void setUrl(const QString& hint, const QString& url, const QString& copyTooltip, std::function<void()> copyAction);
  bool expanded() const { return expanded_; }
  // The collapsed line, to press.
  QPushButton* link() const { return link_; }
  // The expanded address.
  QTextEdit* fullText() const { return full_; }

 private:
  void copyAndExpand();
  void showState();

  bool dark_;
  QLabel* hint_;
  QPushButton* link_;
  QTextEdit* full_;
  QString url_;
  std::function<void()> copyAction_;
  bool expanded_ = false;
};

// The status of a running external sign-in: the state text (selectable) and, once the core named
// the provider's address, the fallback block with it.
class OidcAuthStatus : public QWidget {
  Q_OBJECT
 public:
  explicit OidcAuthStatus(bool dark, QWidget* parent = nullptr);

  void setStatus(const QString& status, const QString& hint, const QString& url, const QString& copyTooltip,
              std::function<void()> copyAction);
  QString statusText() const { return status_->text(); }
  OidcAuthFallback* fallback() const { return fallback_; }

 private:
  QLabel* status_;
  OidcAuthFallback* fallback_;
};

}  // namespace marovane::ui
