#pragma once

// Flushing a written file to stable storage, as far as the platform can: F_FULLFSYNC on macOS
// (fsync there stops at the drive's cache), fsync elsewhere. Retried while interrupted.
namespace marovane::platform::launchd {

// 0, or the errno of the failure.
int full_sync(int fd);

}  // namespace marovane::platform::launchd
