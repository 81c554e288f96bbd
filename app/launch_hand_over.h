#pragma once

#include <sys/types.h>

#include <QStringList>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace marovane::app {

// One app per user and configuration. The system hands a later launch of the app (and every
// link opened later) to the app that already runs; here the first app listens on a local socket
// in the user's runtime folder and a later launch passes its arguments to it and ends. The
// socket's name is keyed on the configuration folder, so apps that work on configurations of
// their own (tests side by side, each with its HOME) never meet.
struct LaunchMeetingPlace {
  // The owner-only folder the socket and its lock file lie in.
  std::filesystem::path folder;
  // The socket's file name in it; the lock file is this name followed by ".lock".
  std::string name;
  // The folder above is one of the app's own making (no runtime folder is set), to be kept
  // private too; the system's runtime folder is the user's already.
  bool ownsParent = false;

  // The place of this process's user and configuration: a folder named after the app in the
  // runtime folder (XDG_RUNTIME_DIR, else a folder of the user's own in the temporary folder),
  // and a name from the configuration folder the app works on.
  static LaunchMeetingPlace forThisUser();
};

// The listening end that the first app holds: the socket (listening) and the lock file that
// marks the app as running. Both end with the process, however it ends; a socket file left by an
// app that was killed is taken over by the next first app.
class LaunchClaim {
 public:
  enum class Outcome {
    // This launch is the first: it listens.
    first,
    // The running app took the launch: this process ends.
    handedOver,
    // No place to meet (the folder cannot be had, or made private): this launch runs alone.
    alone,
    // An app holds the place but did not take the launch in time (error() says why): starting
    // a second app beside it would share its configuration.
    unanswered,
  };

  LaunchClaim() = default;
  ~LaunchClaim();
  LaunchClaim(LaunchClaim&& other) noexcept;
  LaunchClaim& operator=(LaunchClaim&& other) noexcept;
  LaunchClaim(const LaunchClaim&) = delete;
  LaunchClaim& operator=(const LaunchClaim&) = delete;

  Outcome outcome() const { return outcome_; }
  const std::string& error() const { return error_; }
  // The listening socket, for the listener (first launch only); -1 otherwise. Still owned here.
  int listeningSocket() const { return socket_; }
  // Stops taking launches (the app is quitting): the socket closes and its file goes, but the
  // lock stays until the process ends, so a launch meanwhile waits for it instead of starting a
  // second app beside the one that still stores its state.
  void stopListening();

 private:
  friend LaunchClaim claimLaunch(const LaunchMeetingPlace&, const QStringList&, std::chrono::milliseconds);
  void release();

  Outcome outcome_ = Outcome::alone;
  std::string error_;
  int folder_ = -1;
  int lock_ = -1;
  int socket_ = -1;
  std::string name_;
};

// Claims the meeting place for a launch with `args`: the first launch gets the listening socket;
// a later one hands its arguments over and waits for the running app's word (until `limit`,
// during which an app that is still starting or quitting gets its chance). Blocking; needs no
// event loop.
LaunchClaim claimLaunch(const LaunchMeetingPlace& place, const QStringList& args, std::chrono::milliseconds limit);

// The effective uid of a connected local socket's peer; none when the system cannot tell.
std::optional<uid_t> localPeerUid(int socket);

// The next connection waiting on a listening socket, non-blocking and not inherited by programs
// the app starts; -1 when none waits.
int acceptLaterLaunch(int listeningSocket);

}  // namespace marovane::app
