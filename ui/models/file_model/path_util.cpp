#include "models/file_model/path_util.h"

#include <QRegularExpression>

#include "utils/path_rules/path_rules.h"

namespace marovane::ui {

QString PathUtil::join(const QString& a, const QString& b, bool isWindows) { return PathRules(isWindows).join(a, b); }

QStringList PathUtil::split(const QString& path, bool isWindows) { return PathRules(isWindows).split(path); }

QString PathUtil::dirname(const QString& path, bool isWindows) { return PathRules(isWindows).dirname(path); }

bool PathUtil::validName(const QString& name, bool isWindows) {
  static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
  if (name.isEmpty() || name.contains(QChar(0))) return false;
  if (!isWindows) return !name.contains(QLatin1Char('/'));
  for (QChar c : name) {
    if (forbidden.contains(c)) return false;
  }
  return true;
}

std::optional<QString> PathUtil::getOtherSidePath(const QString& base, const QString& path, bool isWindows,
                                                  const QString& otherDir, bool otherIsWindows) {
  const PathRules here(isWindows);
  const PathRules there(otherIsWindows);
  if (!here.equals(path, base) && !here.isWithin(base, path)) return std::nullopt;
  QString result = otherDir;
  for (const QString& part : here.split(here.relative(path, base))) {
    if (part != QLatin1String(".")) result = there.join(result, part);
  }
  return result;
}

bool AndroidDocuments::isPath(const QString& path) { return path.startsWith(QLatin1String("/@marovane/")); }

bool AndroidDocuments::isRoot(const QString& path) {
  static const QRegularExpression root(QStringLiteral("^/@marovane/tree/[^/]+/[^/]+$"));
  return root.match(path).hasMatch();
}

QString AndroidDocuments::rootOf(const QString& path) {
  static const QRegularExpression root(QStringLiteral("^/@marovane/tree/[^/]+/[^/]+"));
  const auto match = root.match(path);
  return match.hasMatch() ? match.captured(0) : QString();
}

}  // namespace marovane::ui
