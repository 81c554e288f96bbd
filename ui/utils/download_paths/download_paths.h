#pragma once

#include <QString>
#include <optional>

#include "base/result.h"

namespace marovane::ui {

// A name or path from the peer that may not be used on this computer; `message` is what the
// job reports.
struct DownloadPathError {
  QString message;
};

// Checks of what the peer names before anything is made on this computer for a download.
class DownloadPaths {
 public:
  // False for "", ".", "..", a name with NUL or "/"; by Windows rules also for a name with any
  // of < > : " \ | ? * or that ends in "." or a blank.
  static bool validName(const QString& name, bool isWindows);
  // The local folder for a folder the peer lists below the received folder: remoteDir taken
  // relative to sourceBase (by the source's rules) and laid below targetBase (by the target's).
  // Refused, as "Invalid download directory: " and remoteDir, when remoteDir has NUL or a ".."
  // component, lies outside sourceBase, or has a component that is no valid name here.
  static vqx::Result<QString, DownloadPathError> mapDirectory(const QString& sourceBase, const QString& remoteDir,
                                                              const QString& targetBase, bool targetIsWindows,
                                                              bool sourceIsWindows);
  // Refuses a target outside base ("Invalid download directory: ") and one whose path from base
  // passes through an existing symbolic link ("Download directory contains a link: " and the
  // path up to the link). Links are not followed; parts that do not exist yet pass.
  static std::optional<DownloadPathError> ensureNoLinks(const QString& base, const QString& target);
};

}  // namespace marovane::ui
