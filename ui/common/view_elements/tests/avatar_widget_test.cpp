// Avatars: which texts name a picture, the fallback rules, the rounded cut and loading over HTTP.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>

#include "common/view_elements/avatar_widget.h"
#include "shell_test_support.h"

namespace marovane::ui {
namespace {
using namespace Qt::StringLiterals;
using testing::pumpUntil;

QByteArray pngOf(QColor color, QSize size = QSize(8, 8)) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QString dataUri(const QByteArray& bytes) { return u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64()); }

TEST(AvatarSourceTest, TextsThatNameAPicture) {
  using Kind = AvatarSource::Kind;
  const struct {
    QString text;
    Kind kind;
  } cases[] = {
      {u""_s, Kind::fallback},
      {u"   "_s, Kind::fallback},
      {u"data:image/png;base64"_s, Kind::fallback},        // no "," at all
      {u"data:image/png;base64,@@@"_s, Kind::fallback},    // not Base64
      {u"data:image/png;base64,aGVsbG8="_s, Kind::imageBytes},
      {u"  https://example.org/a.png "_s, Kind::network},  // trimmed first
      {u"http://example.org/a.png"_s, Kind::network},
      {u"ftp://example.org/a.png"_s, Kind::fallback},
      {u"AB"_s, Kind::fallback},
  };
  for (const auto& c : cases) EXPECT_EQ(parseAvatarSource(c.text).kind, c.kind) << c.text.toStdString();
  EXPECT_EQ(parseAvatarSource(u"data:image/png;base64,aGVsbG8="_s).bytes, QByteArray("hello"));
}

TEST(AvatarWidgetTest, FallbackRules) {
  // A data URI without "," gives the fallback itself.
  auto* fallback = new QLabel(u"AB"_s);
  QWidget* shown = buildAvatarWidget(u"data:image/png;base64"_s, 40, {.fallback = fallback});
  EXPECT_EQ(shown, fallback);
  delete shown;

  // Without a fallback, nothing takes no room.
  std::unique_ptr<QWidget> nothing(buildAvatarWidget(QString(), 40));
  EXPECT_EQ(nothing->size(), QSize(0, 0));

  // Bytes that are no picture: the fallback inside the avatar, or nothing without one.
  auto* later = new QLabel(u"CD"_s);
  std::unique_ptr<QWidget> broken(buildAvatarWidget(u"data:image/png;base64,aGVsbG8="_s, 40, {.fallback = later}));
  auto* avatar = qobject_cast<AvatarWidget*>(broken.get());
  ASSERT_NE(avatar, nullptr);
  EXPECT_TRUE(avatar->showsFallback());
  EXPECT_FALSE(later->isHidden());
  std::unique_ptr<QWidget> brokenBare(buildAvatarWidget(u"data:image/png;base64,aGVsbG8="_s, 40));
  EXPECT_EQ(brokenBare->size(), QSize(0, 0));
}

// The element's own drawing over a transparent background.
QImage drawnAlone(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(AvatarWidgetTest, PictureIsCutToACircleOrTheGivenRadius) {
  const QString uri = dataUri(pngOf(QColor(0x20, 0x90, 0xF0), QSize(16, 8)));
  std::unique_ptr<QWidget> circle(buildAvatarWidget(uri, 40));
  ASSERT_TRUE(qobject_cast<AvatarWidget*>(circle.get())->hasImage());
  const QImage drawn = drawnAlone(*circle);
  EXPECT_EQ(drawn.pixelColor(20, 20).rgb(), QColor(0x20, 0x90, 0xF0).rgb());
  EXPECT_EQ(drawn.pixelColor(1, 1).alpha(), 0) << "corner outside the circle";

  std::unique_ptr<QWidget> square(buildAvatarWidget(uri, 40, {.borderRadius = 0.0}));
  EXPECT_EQ(drawnAlone(*square).pixelColor(1, 1).rgb(), QColor(0x20, 0x90, 0xF0).rgb());
}

// Answers every request on loopback with one canned HTTP response, at once or, held, when told.
class CannedHttpServer : public QObject {
 public:
  explicit CannedHttpServer(QByteArray response, bool held = false) : response_(std::move(response)), held_(held) {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          if (!socket->readAll().contains("\r\n\r\n")) return;
          if (held_) {
            waiting_.append(socket);
          } else {
            answer(socket);
          }
        });
      }
    });
  }
  QString url(const char* path) const {
    return u"http://127.0.0.1:%1%2"_s.arg(server_.serverPort()).arg(QLatin1String(path));
  }
  qsizetype waiting() const { return waiting_.size(); }
  void answerWaiting() {
    for (QTcpSocket* socket : std::exchange(waiting_, {})) answer(socket);
  }

 private:
  void answer(QTcpSocket* socket) {
    socket->write(response_);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QByteArray response_;
  bool held_;
  QList<QTcpSocket*> waiting_;
};

QByteArray httpResponse(const char* status, const QByteArray& body) {
  return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: image/png\r\nContent-Length: " +
         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST(AvatarWidgetTest, LoadsOverHttpAndFallsBackOnFailure) {
  CannedHttpServer good(httpResponse("200 OK", pngOf(Qt::red)));
  std::unique_ptr<QWidget> loaded(buildAvatarWidget(good.url("/a.png"), 32));
  auto* avatar = qobject_cast<AvatarWidget*>(loaded.get());
  ASSERT_NE(avatar, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return avatar->hasImage() || avatar->showsFallback(); }));
  EXPECT_TRUE(avatar->hasImage());

  CannedHttpServer missing(httpResponse("404 Not Found", "gone"));
  auto* fallback = new QLabel(u"AB"_s);
  std::unique_ptr<QWidget> failed(buildAvatarWidget(missing.url("/b.png"), 32, {.fallback = fallback}));
  auto* failedAvatar = qobject_cast<AvatarWidget*>(failed.get());
  ASSERT_TRUE(pumpUntil([&] { return failedAvatar->hasImage() || failedAvatar->showsFallback(); }));
  EXPECT_TRUE(failedAvatar->showsFallback());
  EXPECT_FALSE(fallback->isHidden());
}

// The download goes with the element: the answer to a closed one finds no widget to fill (a
// sanitizer build reports any touch of the freed element).
TEST(AvatarWidgetTest, AnAnswerAfterTheElementClosedReachesNothing) {
  CannedHttpServer late(httpResponse("200 OK", pngOf(Qt::red)), true);
  auto closed = std::make_unique<QWidget>();
  buildAvatarWidget(late.url("/c.png"), 32, {.fallback = new QLabel(u"AB"_s)})->setParent(closed.get());
  ASSERT_TRUE(pumpUntil([&] { return late.waiting() == 1; }));

  closed.reset();
  late.answerWaiting();
  // A second download to its end lets the loop run past the late answer.
  CannedHttpServer probe(httpResponse("200 OK", pngOf(Qt::blue)));
  std::unique_ptr<QWidget> next(buildAvatarWidget(probe.url("/d.png"), 32));
  auto* nextAvatar = qobject_cast<AvatarWidget*>(next.get());
  ASSERT_TRUE(pumpUntil([&] { return nextAvatar->hasImage() || nextAvatar->showsFallback(); }));
  EXPECT_TRUE(nextAvatar->hasImage());
}

}  // namespace
}  // namespace marovane::ui
