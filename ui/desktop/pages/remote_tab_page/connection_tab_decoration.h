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

// The tooltip of a session tab's connection icon.
QString connectionTooltip(WindowContext& context, bool secure, bool direct, const QString& streamType,
                          const QString& fingerprint);

}  // namespace marovane::ui
