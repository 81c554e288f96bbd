#include "common/view_elements/fingerprint.h"

#include <QClipboard>
#include <QGuiApplication>

#include "common/widgets/toast.h"

namespace marovane::ui {

void onCopyFingerprint(const QString& fingerprint, const FingerprintEnv& env) {
  if (fingerprint.isEmpty()) {
    showToast(env.toastOverlay, env.translate(QStringLiteral("no fingerprints")), env.clock, {}, env.colors);
    return;
  }
  if (env.setClipboardText) {
    env.setClipboardText(fingerprint);
  } else {
    QGuiApplication::clipboard()->setText(fingerprint);
  }
  showToast(env.toastOverlay, fingerprint + QLatin1Char('\n') + env.translate(QStringLiteral("Copied")), env.clock,
            {}, env.colors);
}

}  // namespace marovane::ui
