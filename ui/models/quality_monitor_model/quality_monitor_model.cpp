#include "models/quality_monitor_model/quality_monitor_model.h"

#include <QStringList>
#include <stdexcept>

#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

struct WrongKind : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The text under `key` when it is present and not empty; throws for another kind of value.
std::optional<QString> nonEmptyText(const SessionEvent& event, const char* key) {
  auto it = event.find(key);
  if (it == event.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw WrongKind(key);
  QString text = QString::fromStdString(it->get<std::string>());
  if (text.isEmpty()) return std::nullopt;
  return text;
}

QString figureText(const SessionEvent& value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_number_integer()) return QString::number(value.get<std::int64_t>());
  if (value.is_number()) return QString::number(value.get<double>());
  throw WrongKind("fps");
}

}  // namespace

QCoro::Task<void> QualityMonitorModel::checkShowQualityMonitor(bridge::SessionId sessionId) {
  auto ffi = parent_.lock();
  if (!ffi) co_return;
  const bool show = bridge::valueOrLog(
      ffi->bridge().sessionGetToggleOptionSync(sessionId, QStringLiteral("show-quality-monitor")), false);
  if (show == show_) co_return;
  show_ = show;
  Q_EMIT changed();
}

void QualityMonitorModel::updateQualityStatus(const SessionEvent& event) {
  try {
    const std::pair<const char*, std::optional<QString> QualityMonitorData::*> fields[] = {
        {"speed", &QualityMonitorData::speed},
        {"delay", &QualityMonitorData::delay},
        {"target_bitrate", &QualityMonitorData::targetBitrate},
        {"codec_format", &QualityMonitorData::codecFormat},
        {"chroma", &QualityMonitorData::chroma},
    };
    for (const auto& [key, member] : fields) {
      if (auto text = nonEmptyText(event, key)) data_.*member = std::move(text);
    }
    if (!applyFps(event)) return;
  } catch (const std::exception&) {
    return;
  }
  Q_EMIT changed();
}

bool QualityMonitorModel::applyFps(const SessionEvent& event) {
  const auto text = nonEmptyText(event, "fps");
  if (!text) return true;
  const SessionEvent figures = SessionEvent::parse(text->toStdString(), nullptr, false);
  if (!figures.is_object()) return false;
  auto ffi = parent_.lock();
  if (!ffi) {
    data_.fps.reset();
    return true;
  }
  const PeerInfo& pi = ffi->ffiModel().pi();
  if (pi.currentDisplay != -1) {
    auto it = figures.find(std::to_string(pi.currentDisplay));
    if (it != figures.end()) data_.fps = figureText(*it);
  } else if (!figures.empty()) {
    QStringList all;
    for (std::size_t i = 0; i < pi.displays().size(); ++i) {
      auto it = figures.find(std::to_string(i));
      all.append(it == figures.end() ? QStringLiteral("0") : figureText(*it));
    }
    data_.fps = all.join(QLatin1Char(' '));
  }
  return true;
}

}  // namespace marovane::ui
