#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "models/peer_model/peer.h"

namespace marovane::ui {

// One suggestion under the remote-ID field: the platform on a colour of its own, the online dot,
// the alias or the grouped ID (with the ID in parentheses under an alias), user and host joined
// by "@", and up to 25 tag marks with every tag in the tooltip. Pressing it chooses the peer.
class AutocompletePeerTile : public QWidget {
  Q_OBJECT
 public:
  using Translate = std::function<QString(const QString&)>;
  using TagColor = std::function<QColor(const QString& tag)>;
  static constexpr int kHeight = 42;
  static constexpr int kMaxTagMarks = 25;

  AutocompletePeerTile(Peer peer, std::function<void(const Peer&)> onChoose, const Translate& translate,
                       TagColor tagColor, QWidget* parent = nullptr);

  const Peer& peer() const { return peer_; }
  // The title line: the alias, else the ID in its display form.
  QString title() const;
  // The user and host names, joined by "@" only when both are there.
  QString subtitle() const;
  int tagMarkCount() const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Peer peer_;
  std::function<void(const Peer&)> onChoose_;
  TagColor tagColor_;
};

}  // namespace marovane::ui
