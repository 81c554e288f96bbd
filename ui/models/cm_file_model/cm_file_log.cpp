#include "models/cm_file_model/cm_file_log.h"

#include <limits>
#include <stdexcept>

namespace marovane::ui {

namespace {

using Json = nlohmann::json;

[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw std::runtime_error(std::string("\"") + key + "\" is not " + expected);
}

const Json* member(const Json& json, const char* key) {
  const auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

std::int64_t int64Of(const Json& json, const char* key) {
  const Json* value = member(json, key);
  if (!value) return 0;
  if (!value->is_number_integer()) wrongType(key, "an integer");
  return value->get<std::int64_t>();
}

int intOf(const Json& json, const char* key) {
  const std::int64_t value = int64Of(json, key);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    wrongType(key, "a 32-bit integer");
  }
  return int(value);
}

bool boolOf(const Json& json, const char* key) {
  const Json* value = member(json, key);
  if (!value) return false;
  if (!value->is_boolean()) wrongType(key, "a bool");
  return value->get<bool>();
}

QString textOf(const Json& json, const char* key) {
  const Json* value = member(json, key);
  if (!value) return {};
  if (!value->is_string()) wrongType(key, "a string");
  return QString::fromStdString(value->get<std::string>());
}

void requireObject(const Json& json) {
  if (!json.is_object()) throw std::runtime_error("a report is not a JSON object");
}

}  // namespace

QString cmFileActionText(CmFileAction action) {
  switch (action) {
    case CmFileAction::none:
      return QStringLiteral("CmFileAction.none");
    case CmFileAction::remoteToLocal:
      return QStringLiteral("CmFileAction.remoteToLocal");
    case CmFileAction::localToRemote:
      return QStringLiteral("CmFileAction.localToRemote");
    case CmFileAction::remove:
      return QStringLiteral("CmFileAction.remove");
    case CmFileAction::createDir:
      return QStringLiteral("CmFileAction.createDir");
    case CmFileAction::rename:
      return QStringLiteral("CmFileAction.rename");
  }
  return {};
}

QString CmFileLog::display(const TranslateFn& translate) const {
  if (state == JobState::done && err == QLatin1String("skipped")) return translate(QStringLiteral("Skipped"));
  return jobStateDisplay(state, translate);
}

TransferJobSerdeData TransferJobSerdeData::fromJson(const Json& json) {
  requireObject(json);
  TransferJobSerdeData data;
  data.connId = intOf(json, "connId");
  if (const Json* id = member(json, "id")) {
    // The id is read as text: a number is taken in its decimal form.
    const QString text = id->is_string() ? QString::fromStdString(id->get<std::string>()) : QString::fromStdString(id->dump());
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    data.id = ok ? parsed : 0;
  }
  data.dataSource = textOf(json, "dataSource");
  data.isRemote = boolOf(json, "isRemote");
  data.totalSize = int64Of(json, "totalSize");
  data.finishedSize = int64Of(json, "finishedSize");
  data.transferred = int64Of(json, "transferred");
  data.done = boolOf(json, "done");
  data.cancel = boolOf(json, "cancel");
  data.error = textOf(json, "error");
  return data;
}

FileActionLog FileActionLog::fromJson(const Json& json) {
  requireObject(json);
  FileActionLog log;
  log.id = intOf(json, "id");
  log.connId = intOf(json, "connId");
  log.path = textOf(json, "path");
  log.dir = boolOf(json, "dir");
  return log;
}

FileRenamenLog FileRenamenLog::fromJson(const Json& json) {
  requireObject(json);
  FileRenamenLog log;
  log.connId = intOf(json, "connId");
  log.path = textOf(json, "path");
  log.newName = textOf(json, "newName");
  return log;
}

bool isPathInsideDir(const QString& path, const QString& dir) {
  if (path.size() <= dir.size() || !path.startsWith(dir)) return false;
  const QChar next = path.at(dir.size());
  return next == u'/' || next == u'\\';
}

}  // namespace marovane::ui
