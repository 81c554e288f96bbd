#pragma once

#include <QString>
#include <QWidget>

namespace marovane::ui {

class WindowContext;

// The connection icon of a session tab, between the tab's icon and its label: shown once the
// peer's connection type is known, with a tooltip that tells the connection and the peer's
// fingerprint; no room at all before. Follows the peer's connection type and fingerprint.
class ConnectionTabDecoration : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kIconSize = 18;
  static constexpr int kPadding = 5;

  ConnectionTabDecoration(WindowContext& context, QString peerId, QWidget* parent = nullptr);

  // The asset shown now; empty while the connection type is not known.
  const QString& asset() const { return asset_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  void watch();

  WindowContext& context_;
  QString peerId_;
  QString asset_;
};

// The peer's unread chat messages after a session tab's label: a red circle with the count,
// 4 px from the label; no room while there are none.
class UnreadChatTabBadge : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSize = 16;
  static constexpr int kMargin = 4;

  UnreadChatTabBadge(WindowContext& context, const QString& peerId, QWidget* parent = nullptr);
  int count() const { return count_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void setCount(int count);

  int count_ = 0;
};

// The tooltip of a session tab's connection icon.
QString connectionTooltip(WindowContext& context, bool secure, bool direct, const QString& streamType,
                          const QString& fingerprint);

}  // namespace marovane::ui
