// Feeds arbitrary bytes to the reader of what a later launch sends the running app, whole and
// as the pieces a peer may send them in. A message read whole must also read from its pieces
// (never broken before its end), and its arguments must come back unchanged from their own
// message. Nothing may throw or crash.
#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "launch_message.h"

using marovane::app::LaunchReading;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const LaunchReading whole = marovane::app::readLaunch(bytes);
  if (whole.state == LaunchReading::State::complete) {
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
      if (marovane::app::readLaunch(bytes.first(cut)).state != LaunchReading::State::incomplete) std::abort();
    }
    const LaunchReading again = marovane::app::readLaunch(marovane::app::encodeLaunch(whole.arguments));
    if (again.state != LaunchReading::State::complete || again.arguments != whole.arguments) std::abort();
  }
  return 0;
}
