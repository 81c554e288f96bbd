#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace marovane::ui {

// A window's URL-link plug-in: the link the app was started with, and the links that reach the
// running app, which the app executable feeds in. One per window (see urlLinkEnv).
class UniLinksChannel : public QObject {
  Q_OBJECT
 public:
  // Answers the launch link, none when there is none; may throw when it cannot be read.
  using InitialLinkSource = std::function<std::optional<QString>()>;

  explicit UniLinksChannel(QObject* parent = nullptr) : QObject(parent) {}

  void setInitialLinkSource(InitialLinkSource source) { initialLinkSource_ = std::move(source); }
  std::optional<QString> initialLink() const { return initialLinkSource_ ? initialLinkSource_() : std::nullopt; }

  // A link reached the app; an empty text is a delivery without a link.
  void deliverLink(const QString& link) { Q_EMIT linkReceived(link); }
  void deliverError(const QString& error) { Q_EMIT streamError(error); }

 Q_SIGNALS:
  void linkReceived(const QString& link);
  void streamError(const QString& error);

 private:
  InitialLinkSource initialLinkSource_;
};

// The launch link on this platform: the first launch argument that parses as a link whose
// scheme is the scheme of the core's link prefix (such as "marovane://").
std::optional<QString> firstLinkArgument(const QStringList& args, const QString& corePrefix);

}  // namespace marovane::ui
