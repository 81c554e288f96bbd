#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace marovane::ui {

// The path operations of the file panes, each by POSIX rules or (isWindows) Windows rules.
struct PathUtil {
  static QString join(const QString& a, const QString& b, bool isWindows);
  static QStringList split(const QString& path, bool isWindows);
  static QString dirname(const QString& path, bool isWindows);
  // A name a pane may create or rename to: not empty, without NUL and "/"; by Windows rules also
  // without < > : " \ | ? *.
  static bool validName(const QString& name, bool isWindows);
  // The path on the other side for a path at or below `base` on this side: its components
  // relative to base, laid onto otherDir by the other side's rules. None for a path that is not
  // below base: its ".." steps would lead out of otherDir.
  static std::optional<QString> getOtherSidePath(const QString& base, const QString& path, bool isWindows,
                                                 const QString& otherDir, bool otherIsWindows);
};

// Paths that stand for a document tree of an Android peer ("/@marovane/...").
struct AndroidDocuments {
  static bool isPath(const QString& path);
  static bool isRoot(const QString& path);
  // The tree root a path begins with, or "".
  static QString rootOf(const QString& path);
};

}  // namespace marovane::ui
