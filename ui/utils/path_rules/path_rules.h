#pragma once

#include <QString>
#include <QStringList>

namespace marovane::ui {

// Paths of either side of a file transfer, by the side's rules: POSIX ("/" alone separates, "/"
// is the root) or Windows (both "/" and "\" separate, "\" is written, a root is a drive letter
// with a colon and a separator such as "C:\", or a lone separator; names compare without case).
// Purely textual: nothing here looks at a file system.
class PathRules {
 public:
  explicit PathRules(bool isWindows) : windows_(isWindows) {}
  bool isWindows() const { return windows_; }
  QChar separator() const { return windows_ ? QLatin1Char('\\') : QLatin1Char('/'); }

  // b after a with one separator between; b alone when it has a root of its own, a alone when b
  // is empty.
  QString join(const QString& a, const QString& b) const;
  // The root (if any) followed by the components: "/a/b" gives "/", "a", "b"; "C:\a" gives
  // "C:\", "a".
  QStringList split(const QString& path) const;
  // The parent; the parent of a root is the root itself, of a lone name ".".
  QString dirname(const QString& path) const;
  // The root of the path ("" for a relative one).
  QString root(const QString& path) const;
  // "." and ".." resolved where they can be, repeated and trailing separators dropped.
  QString normalize(const QString& path) const;
  // path as seen from `from` ("." when they are the same, ".." steps when it is not inside).
  QString relative(const QString& path, const QString& from) const;
  bool equals(const QString& a, const QString& b) const;
  // True when child lies strictly below parent.
  bool isWithin(const QString& parent, const QString& child) const;

 private:
  bool isSeparator(QChar c) const { return c == QLatin1Char('/') || (windows_ && c == QLatin1Char('\\')); }
  int rootLength(const QString& path) const;
  QString comparable(const QString& path) const;

  bool windows_;
};

}  // namespace marovane::ui
