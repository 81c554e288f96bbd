#include "utils/download_paths/download_paths.h"

#include <sys/stat.h>

#include <QFile>

#include "utils/path_rules/path_rules.h"

namespace marovane::ui {

namespace {

const QString kInvalidDirectory = QStringLiteral("Invalid download directory: ");
const QString kContainsLink = QStringLiteral("Download directory contains a link: ");
const QString kWindowsForbidden = QStringLiteral("<>:\"\\|?*");

bool isLink(const QString& path) {
  struct stat own {};
  return ::lstat(QFile::encodeName(path).constData(), &own) == 0 && S_ISLNK(own.st_mode);
}

}  // namespace

bool DownloadPaths::validName(const QString& name, bool isWindows) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  if (name.contains(QChar(0)) || name.contains(QLatin1Char('/'))) return false;
  if (!isWindows) return true;
  for (QChar c : name) {
    if (kWindowsForbidden.contains(c)) return false;
  }
  return !name.endsWith(QLatin1Char('.')) && !name.endsWith(QLatin1Char(' '));
}

vqx::Result<QString, DownloadPathError> DownloadPaths::mapDirectory(const QString& sourceBase, const QString& remoteDir,
                                                                    const QString& targetBase, bool targetIsWindows,
                                                                    bool sourceIsWindows) {
  const DownloadPathError refused{kInvalidDirectory + remoteDir};
  const PathRules source(sourceIsWindows);
  if (remoteDir.contains(QChar(0)) || source.split(remoteDir).contains(QStringLiteral(".."))) return vqx::Result<QString, DownloadPathError>::failure(refused);
  if (!source.equals(sourceBase, remoteDir) && !source.isWithin(sourceBase, remoteDir)) return vqx::Result<QString, DownloadPathError>::failure(refused);
  const QString rel = source.relative(remoteDir, sourceBase);
  if (rel == QLatin1String(".")) return vqx::Result<QString, DownloadPathError>::success(targetBase);
  const PathRules target(targetIsWindows);
  QString mapped = targetBase;
  for (const QString& part : source.split(rel)) {
    if (!validName(part, targetIsWindows)) return vqx::Result<QString, DownloadPathError>::failure(refused);
    mapped = target.join(mapped, part);
  }
  return vqx::Result<QString, DownloadPathError>::success(mapped);
}

std::optional<DownloadPathError> DownloadPaths::ensureNoLinks(const QString& base, const QString& target) {
  const PathRules local(false);
  if (!local.isWithin(base, target)) return DownloadPathError{kInvalidDirectory + target};
  QString reached = local.normalize(base);
  for (const QString& part : local.split(local.relative(target, base))) {
    reached = local.join(reached, part);
    if (isLink(reached)) return DownloadPathError{kContainsLink + reached};
  }
  return std::nullopt;
}

}  // namespace marovane::ui
