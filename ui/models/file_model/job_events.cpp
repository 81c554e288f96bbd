#include "models/file_model/job_events.h"

#include <nlohmann/json.hpp>

namespace marovane::ui {

std::optional<int> jobEventInt(const SessionEvent& event, const char* key) {
  auto text = eventText(event, key);
  if (!text) return std::nullopt;
  bool ok = false;
  const int value = text->trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> jobEventReal(const SessionEvent& event, const char* key) {
  auto text = eventText(event, key);
  if (!text) return std::nullopt;
  bool ok = false;
  const double value = text->trimmed().toDouble(&ok);
  return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<FolderFiles> FolderFiles::fromEvent(const SessionEvent& event) {
  const auto info = eventText(event, "info");
  nlohmann::json json = nlohmann::json::parse(info.value_or(QString()).toStdString(), nullptr, false);
  auto id = json.is_object() ? json.find("id") : json.end();
  auto entries = json.is_object() ? json.find("num_entries") : json.end();
  auto total = json.is_object() ? json.find("total_size") : json.end();
  if (id == json.end() || !id->is_number_integer() || entries == json.end() || !entries->is_number_integer() ||
      total == json.end() || !total->is_number_float()) {
    return std::nullopt;
  }
  return FolderFiles{id->get<int>(), entries->get<int>(), static_cast<std::int64_t>(total->get<double>())};
}

std::optional<LastJob> LastJob::fromEvent(const SessionEvent& event) {
  nlohmann::json value = nlohmann::json::parse(eventTextOr(event, "value").toStdString(), nullptr, false);
  if (!value.is_object()) return std::nullopt;
  try {
    LastJob job;
    job.remote = QString::fromStdString(value.value("remote", std::string()));
    job.to = QString::fromStdString(value.value("to", std::string()));
    job.showHidden = value.value("show_hidden", false);
    job.fileNum = value.value("file_num", 0);
    job.isRemote = value.value("is_remote", false);
    job.autoStart = value.value("auto_start", false);
    if (value.contains("id") && value["id"].is_number_integer()) job.id = value["id"].get<int>();
    return job;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace marovane::ui
