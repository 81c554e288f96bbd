#include "utils/path_rules/path_rules.h"

namespace marovane::ui {

namespace {

const QString kDot = QStringLiteral(".");
const QString kDotDot = QStringLiteral("..");

}  // namespace

int PathRules::rootLength(const QString& path) const {
  if (path.isEmpty()) return 0;
  if (!windows_) return path.front() == QLatin1Char('/') ? 1 : 0;
  if (path.size() >= 2 && path[0].isLetter() && path[1] == QLatin1Char(':')) {
    return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
  }
  return isSeparator(path.front()) ? 1 : 0;
}

QString PathRules::root(const QString& path) const {
  QString found = path.left(rootLength(path));
  if (windows_) found.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return found;
}

QString PathRules::join(const QString& a, const QString& b) const {
  if (b.isEmpty()) return a;
  if (a.isEmpty() || rootLength(b) > 0) return b;
  if (isSeparator(a.back())) return a + b;
  return a + separator() + b;
}

QStringList PathRules::split(const QString& path) const {
  QStringList parts;
  const int rootLen = rootLength(path);
  if (rootLen > 0) parts.append(root(path));
  QString current;
  for (int i = rootLen; i < path.size(); ++i) {
    if (isSeparator(path[i])) {
      if (!current.isEmpty()) parts.append(current);
      current.clear();
    } else {
      current.append(path[i]);
    }
  }
  if (!current.isEmpty()) parts.append(current);
  return parts;
}

QString PathRules::dirname(const QString& path) const {
  const int rootLen = rootLength(path);
  int end = path.size();
  while (end > rootLen && isSeparator(path[end - 1])) --end;
  if (end <= rootLen) return rootLen > 0 ? root(path) : kDot;
  int cut = end - 1;
  while (cut >= rootLen && !isSeparator(path[cut])) --cut;
  if (cut < rootLen) return rootLen > 0 ? root(path) : kDot;
  while (cut > rootLen && isSeparator(path[cut - 1])) --cut;
  return cut <= rootLen ? root(path) : path.left(cut);
}

QString PathRules::normalize(const QString& path) const {
  if (path.isEmpty()) return path;
  const QString rootText = root(path);
  QStringList parts = split(path);
  if (!rootText.isEmpty()) parts.removeFirst();
  QStringList kept;
  for (const QString& part : parts) {
    if (part == kDot) continue;
    if (part == kDotDot) {
      if (!kept.isEmpty() && kept.back() != kDotDot) {
        kept.removeLast();
        continue;
      }
      if (!rootText.isEmpty()) continue;  // nothing above a root
    }
    kept.append(part);
  }
  if (kept.isEmpty()) return rootText.isEmpty() ? kDot : rootText;
  QString joined = kept.join(separator());
  if (rootText.isEmpty()) return joined;
  if (isSeparator(rootText.back())) return rootText + joined;
  return rootText + separator() + joined;
}

QString PathRules::comparable(const QString& path) const {
  if (!windows_) return path;
  QString text = path.toLower();
  text.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return text;
}

QString PathRules::relative(const QString& path, const QString& from) const {
  const QString target = normalize(path);
  const QString base = normalize(from);
  if (comparable(root(target)) != comparable(root(base))) return target;
  QStringList targetParts = split(target);
  QStringList baseParts = split(base);
  if (!root(target).isEmpty()) {
    targetParts.removeFirst();
    baseParts.removeFirst();
  }
  if (baseParts == QStringList{kDot}) baseParts.clear();
  if (targetParts == QStringList{kDot}) targetParts.clear();
  qsizetype common = 0;
  while (common < targetParts.size() && common < baseParts.size() &&
         comparable(targetParts[common]) == comparable(baseParts[common])) {
    ++common;
  }
  QStringList steps;
  for (qsizetype i = common; i < baseParts.size(); ++i) steps.append(kDotDot);
  for (qsizetype i = common; i < targetParts.size(); ++i) steps.append(targetParts[i]);
  return steps.isEmpty() ? kDot : steps.join(separator());
}

bool PathRules::equals(const QString& a, const QString& b) const {
  return comparable(normalize(a)) == comparable(normalize(b));
}

bool PathRules::isWithin(const QString& parent, const QString& child) const {
  const QString rel = relative(child, parent);
  if (rel == kDot || rootLength(rel) > 0) return false;
  return split(rel).value(0) != kDotDot;
}

}  // namespace marovane::ui
