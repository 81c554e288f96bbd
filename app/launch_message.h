#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <cstddef>

namespace marovane::app {

// What a later launch sends the running app: a 4-byte big-endian length, then that many bytes of
// the JSON object {"arguments": [texts]}. The app answers one byte, kLaunchTaken, once it has
// taken the launch.
inline constexpr std::size_t kLaunchHeaderSize = 4;
// Far above any real command line; a peer that announces more is cut off.
inline constexpr std::size_t kLaunchBodyLimit = 64 * 1024;
inline constexpr std::size_t kLaunchMessageLimit = kLaunchHeaderSize + kLaunchBodyLimit;
inline constexpr char kLaunchTaken = 'Y';

// The whole message for the arguments; empty when they do not fit the limit.
QByteArray encodeLaunch(const QStringList& args);

// What the bytes a peer sent so far come to.
struct LaunchReading {
  enum class State {
    // Not all of the message yet.
    incomplete,
    complete,
    // Never a message: a length past the limit, more than the message, or a body that is not the
    // JSON object with an "arguments" array of texts.
    broken,
  };
  State state = State::incomplete;
  QStringList arguments;
};
LaunchReading readLaunch(QByteArrayView received);

}  // namespace marovane::app
