#include "desktop/widgets/update_progress/update_progress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <cmath>

#include "common/window_context/window_context.h"
#include "desktop/widgets/update_progress/update_flow.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/platform_model/platform_ffi.h"
#include "utils/event_loop/periodic_timer.h"

namespace marovane::ui {

using bridge::runLogged;
using bridge::valueOrLog;

namespace {

auto logger() { return vqx::log::get("App::update"); }

constexpr int kBarHeight = 20;
// The fourth unreadable answer of a download ends it; the first three are skipped.
constexpr int kUnreadableAnswersTolerated = 3;
const QString kDownloadData = QStringLiteral("download-data-");

// A whole number of a JSON answer; none for anything else.
std::optional<std::int64_t> integerOf(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (std::trunc(number) != number) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

QString textOf(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The data answer's values, or why it cannot be read.
struct DownloadData {
  std::optional<std::int64_t> totalSize;
  std::int64_t downloadedSize = 0;
  bool finished = false;
  QString error;
  QString unreadable;
};

DownloadData readDownloadData(const QString& answer) {
  DownloadData data;
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &parseError);
  if (!document.isObject()) {
    data.unreadable = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                   : QStringLiteral("the answer is not an object");
    return data;
  }
  const QJsonObject object = document.object();
  data.totalSize = integerOf(object.value(QStringLiteral("total_size")));
  const std::optional<std::int64_t> downloaded = integerOf(object.value(QStringLiteral("downloaded_size")));
  const QJsonValue finished = object.value(QStringLiteral("finished"));
  if (!downloaded || !finished.isBool()) {
    data.unreadable = QStringLiteral("downloaded_size or finished is missing or of the wrong type");
    return data;
  }
  data.downloadedSize = *downloaded;
  data.finished = finished.toBool();
  const QJsonValue error = object.value(QStringLiteral("error"));
  if (!error.isNull() && !error.isUndefined()) data.error = textOf(error);
  return data;
}

}  // namespace

UpdateProgress::UpdateProgress(UpdateEnv env, QString downloadUrl, QString verifiedUrl,
                               std::shared_ptr<SimpleWrapper<QString>> downloaderId,
                               std::shared_ptr<SimpleWrapper<std::function<void()>>> onCanceled, QWidget* parent)
    : QWidget(parent),
      env_(std::move(env)),
      downloadUrl_(std::move(downloadUrl)),
      verifiedUrl_(std::move(verifiedUrl)),
      downloaderId_(std::move(downloaderId)),
      onCanceled_(std::move(onCanceled)) {
  setObjectName(QStringLiteral("updateProgress"));
  setFixedHeight(kBarHeight);
  setMinimumWidth(300);
  QPointer<UpdateProgress> self(this);
  onCanceled_->value = [self] {
    if (self) self->cancelPressed();
  };
  PlatformFFI& ffi = env_.context->platformFFI();
  ffi.registerEventHandler(
      kDownloadEvent, kDownloadEvent,
      [self](GlobalEvent event) -> QCoro::Task<void> {
        if (self) self->handleDownloadNewVersion(event);
        co_return;
      },
      true);
  runLogged(ffi.ffiBind().mainSetCommon(kDownloadEvent, verifiedUrl_), "download-new-version");
}

UpdateProgress::~UpdateProgress() {
  cancelQueryTimer();
  *alive_ = false;
  if (!env_.live()) return;
  PlatformFFI& ffi = env_.context->platformFFI();
  ffi.unregisterEventHandler(kUpdateMeEvent, kUpdateMeEvent);
  if (!announced_) {
    cancelWhenAnnounced();
    return;
  }
  ffi.unregisterEventHandler(kDownloadEvent, kDownloadEvent);
  // Abandoned before its end: what the core downloaded so far is of no use to anyone.
  const QString& id = downloaderId_->value;
  if (!handedOn_ && !cancelled_ && !id.isEmpty()) cancelDownloader(id);
}

void UpdateProgress::cancelWhenAnnounced() {
  PlatformFFI* ffi = &env_.context->platformFFI();
  ffi->registerEventHandler(
      kDownloadEvent, kDownloadEvent,
      [ffi](GlobalEvent event) -> QCoro::Task<void> {
        ffi->unregisterEventHandler(kDownloadEvent, kDownloadEvent);
        if (event.contains(QStringLiteral("id"))) {
          runLogged(ffi->ffiBind().mainSetCommon(QStringLiteral("cancel-downloader"), textOf(event.value(QStringLiteral("id")))),
                    "cancel-downloader");
        }
        co_return;
      },
      true);
}

void UpdateProgress::cancelDownloader(const QString& id) {
  cancelled_ = true;
  runLogged(env_.context->platformFFI().ffiBind().mainSetCommon(QStringLiteral("cancel-downloader"), id), "cancel-downloader");
}

void UpdateProgress::cancelPressed() {
  cancelQueryTimer();
  // A downloader already named is cancelled by the Cancel button itself.
  if (!downloaderId_->value.isEmpty()) cancelled_ = true;
  cancelRequested_ = true;
}

void UpdateProgress::handleDownloadNewVersion(const GlobalEvent& event) {
  announced_ = true;
  if (event.contains(QStringLiteral("id"))) {
    downloaderId_->value = textOf(event.value(QStringLiteral("id")));
    if (cancelRequested_) {
      cancelDownloader(downloaderId_->value);
      return;
    }
    QPointer<UpdateProgress> self(this);
    queryTimer_ = clockPeriodicTimers(env_.context->clock())(kPollInterval, [self] {
      if (self) self->updateDownloadData();
    });
    return;
  }
  if (event.contains(QStringLiteral("error"))) {
    onError(textOf(event.value(QStringLiteral("error"))));
  } else {
    onError(QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)));
  }
}

void UpdateProgress::updateDownloadData() {
  QString error;
  const QString answer =
      valueOrLog(env_.context->platformFFI().ffiBind().mainGetCommonSync(kDownloadData + downloaderId_->value), QString());
  if (answer.startsWith(QLatin1String("error:"))) {
    error = answer.mid(6);
  } else {
    const DownloadData data = readDownloadData(answer);
    if (!data.unreadable.isEmpty()) {
      ++failedCount_;
      logger()->warn("Failed to get download data {}, error {}", verifiedUrl_.toStdString(), data.unreadable.toStdString());
      if (failedCount_ > kUnreadableAnswersTolerated) error = data.unreadable;
    } else {
      if (data.totalSize) totalSize_ = data.totalSize;
      downloadedSize_ = data.downloadedSize;
      finished_ = data.finished;
      error = data.error;
    }
  }
  if (!error.isEmpty()) {
    onError(error);
    return;
  }
  if (finished_ && totalSize_ && downloadedSize_ >= *totalSize_) {
    cancelQueryTimer();
    handedOn_ = true;
    runLogged(env_.context->platformFFI().ffiBind().mainSetCommon(QStringLiteral("remove-downloader"), downloaderId_->value),
              "remove-downloader");
    if (*totalSize_ != 0) {
      update();
      updateMsgBox();
    } else {
      onError(QStringLiteral("The download file size is 0."));
    }
    return;
  }
  update();
}

void UpdateProgress::cancelQueryTimer() { queryTimer_.reset(); }

void UpdateProgress::onError(const QString& error) {
  cancelQueryTimer();
  logger()->error("Download new version error: {}", error.toStdString());
  const UpdateEnv env = env_;
  const QString url = downloadUrl_;
  showDownloadFailed(env, url, [env, url] {
    if (env.live()) runLogged(handleUpdate(*env.context, url), "handleUpdate");
  });
}

void UpdateProgress::updateMsgBox() { showUpdateMsgBox(env_, downloadUrl_, verifiedUrl_); }

double UpdateProgress::filled() const {
  if (!totalSize_) return 0;
  if (*totalSize_ == 0) return 1;
  return std::clamp(double(downloadedSize_) / double(*totalSize_), 0.0, 1.0);
}

void UpdateProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QRectF bar = QRectF(rect()).adjusted(0, 0, 0, 0);
  const qreal radius = bar.height() / 2;
  painter.setBrush(QColor(0xE4, 0xE8, 0xEE));
  painter.drawRoundedRect(bar, radius, radius);
  const double fraction = filled();
  if (fraction <= 0) return;
  painter.setBrush(QColor(0x00, 0x74, 0x59));
  painter.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(std::max(bar.height(), bar.width() * fraction), bar.height())), radius,
                          radius);
}

}  // namespace marovane::ui
