#include "desktop/widgets/remote_toolbar/toolbar_codec.h"

#include <nlohmann/json.hpp>

#include "desktop/widgets/remote_toolbar/toolbar_radio_support.h"
#include "desktop/widgets/remote_toolbar/toolbar_shortcuts.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/marovane_impl.h"
#include "log/log.h"
#include "models/session_model/ffi.h"

namespace marovane::ui {

namespace {

const QString kCodecPreference = QStringLiteral("codec-preference");

QCoro::Task<void> preferCodec(std::weak_ptr<FFI> session, QString codec) {
  auto ffi = session.lock();
  if (!ffi) co_return;
  QCoro::Task<void> storing = ffi->bridge().sessionPeerOption(ffi->sessionId(), kCodecPreference, codec);
  ffi.reset();
  co_await std::move(storing);
  auto f = session.lock();
  if (!f) co_return;
  QCoro::Task<void> applying = f->bridge().sessionChangePreferCodec(f->sessionId());
  f.reset();
  co_await std::move(applying);
}

}  // namespace

QStringList toolbarCodecActionIds() {
  return {QStringLiteral("codec_auto"), QStringLiteral("codec_vp8"),  QStringLiteral("codec_vp9"),
          QStringLiteral("codec_av1"),  QStringLiteral("codec_h264"), QStringLiteral("codec_h265")};
}

bool AlternativeCodecs::offersChoice() const {
  if (!vp8 || !av1 || !h264 || !h265) return false;
  return *vp8 || *av1 || *h264 || *h265;
}

AlternativeCodecs parseAlternativeCodecs(const QString& text) {
  AlternativeCodecs codecs;
  const auto json = nlohmann::json::parse(text.toStdString(), nullptr, false);
  if (json.is_discarded()) {
    codecs.error = QStringLiteral("not a JSON text: ") + text;
    return codecs;
  }
  if (!json.is_object()) {
    codecs.error = QStringLiteral("not a JSON object: ") + text;
    return codecs;
  }
  std::pair<const char*, std::optional<bool>*> flags[] = {
      {"vp8", &codecs.vp8}, {"av1", &codecs.av1}, {"h264", &codecs.h264}, {"h265", &codecs.h265}};
  for (auto& [key, flag] : flags) {
    auto it = json.find(key);
    if (it == json.end()) {
      *flag = false;
      continue;
    }
    if (!it->is_boolean()) {
      codecs.error = QStringLiteral("\"%1\" is not a boolean").arg(QLatin1String(key));
      return codecs;
    }
    *flag = it->get<bool>();
  }
  return codecs;
}

QCoro::Task<std::vector<TRadioMenu<QString>>> toolbarCodec(std::shared_ptr<FFI> ffi) {
  const std::weak_ptr<FFI> session = ffi;
  QCoro::Task<QString> asking = ffi->bridge().sessionAlternativeCodecs(ffi->sessionId());
  const QString alternatives = co_await std::move(asking);
  QCoro::Task<std::optional<QString>> reading = ffi->bridge().sessionGetOption(ffi->sessionId(), kCodecPreference);
  const QString preference = textOrEmpty(co_await std::move(reading));
  if (ffi->closed) co_return {};

  const QStringList ids = toolbarCodecActionIds();
  const AlternativeCodecs codecs = parseAlternativeCodecs(alternatives);
  if (!codecs.error.isEmpty())
    vqx::log::get("App::remote_toolbar")->warn("Show Codec Preference err={}", codecs.error.toStdString());
  std::vector<TRadioMenu<QString>> choices;
  if (codecs.offersChoice()) {
    const Translator translate = toolbarTranslator(*ffi);
    const auto handler = [session](std::optional<QString> value) {
      if (value) bridge::runLogged(preferCodec(session, *value), "codec preference");
    };
    QString autoLabel = translate(QStringLiteral("Auto"));
    const auto& format = ffi->qualityMonitorModel().data().codecFormat;
    if (preference == QStringLiteral("auto") && format && !format->isEmpty())
      autoLabel += QStringLiteral(" (") + *format + QStringLiteral(")");
    const auto add = [&](const QString& label, const QString& value, int id) {
      choices.push_back({label, value, preference, handler, ids[id]});
    };
    add(autoLabel, QStringLiteral("auto"), 0);
    if (*codecs.vp8) add(QStringLiteral("VP8"), QStringLiteral("vp8"), 1);
    add(QStringLiteral("VP9"), QStringLiteral("vp9"), 2);
    if (*codecs.av1) add(QStringLiteral("AV1"), QStringLiteral("av1"), 3);
    if (*codecs.h264) add(QStringLiteral("H264"), QStringLiteral("h264"), 4);
    if (*codecs.h265) add(QStringLiteral("H265"), QStringLiteral("h265"), 5);
  }
  registerRadioMenuShortcuts(*ffi, choices, ids);
  co_return choices;
}

}  // namespace marovane::ui
