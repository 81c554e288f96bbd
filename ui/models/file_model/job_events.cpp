#include "models/file_model/job_events.h"

#include <cmath>
#include <limits>
#include <utility>
#include <nlohmann/json.hpp>

namespace marovane::ui {

namespace {

template <typename Number, typename Convert>
std::optional<Number> numberOf(const SessionEvent& event, const char* key, Convert convert) {
  auto text = eventText(event, key);
  if (!text) return std::nullopt;
  bool ok = false;
  const Number value = convert(text->trimmed(), &ok);
  return ok ? std::optional<Number>(value) : std::nullopt;
}

// A JSON number as a whole number of type Integer: a real one is cut to its whole part. None for
// anything else, and for a number that Integer cannot hold.
template <typename Integer>
std::optional<Integer> wholeNumber(const nlohmann::json& value, bool realsToo) {
  using Limits = std::numeric_limits<Integer>;
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (!std::in_range<Integer>(number)) return std::nullopt;
    return static_cast<Integer>(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (!std::in_range<Integer>(number)) return std::nullopt;
    return static_cast<Integer>(number);
  }
  if (!realsToo || !value.is_number_float()) return std::nullopt;
  const double number = std::trunc(value.get<double>());
  // Both bounds are powers of two, so the comparison is exact; a NaN fails it.
  if (!(number >= static_cast<double>(Limits::min()) && number < -static_cast<double>(Limits::min()))) {
    return std::nullopt;
  }
  return static_cast<Integer>(number);
}

}  // namespace

std::optional<int> jobEventInt(const SessionEvent& event, const char* key) {
  return numberOf<int>(event, key, [](const QString& text, bool* ok) { return text.toInt(ok); });
}

std::optional<double> jobEventReal(const SessionEvent& event, const char* key) {
  return numberOf<double>(event, key, [](const QString& text, bool* ok) { return text.toDouble(ok); });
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
  const auto folder = wholeNumber<int>(*id, false);
  const auto fileCount = wholeNumber<int>(*entries, false);
  const auto totalSize = wholeNumber<std::int64_t>(*total, true);
  if (!folder || !fileCount || !totalSize) return std::nullopt;
  return FolderFiles{*folder, *fileCount, *totalSize};
}

std::optional<LastJob> LastJob::fromEvent(const SessionEvent& event) {
  nlohmann::json value = nlohmann::json::parse(eventTextOr(event, "value").toStdString(), nullptr, false);
  if (!value.is_object()) return std::nullopt;
  try {
    LastJob job;
    job.remote = QString::fromStdString(value.value("remote", std::string()));
    job.to = QString::fromStdString(value.value("to", std::string()));
    job.showHidden = value.value("show_hidden", false);
    job.isRemote = value.value("is_remote", false);
    job.autoStart = value.value("auto_start", false);
    if (const auto fileNum = value.find("file_num"); fileNum != value.end()) {
      const auto number = wholeNumber<int>(*fileNum, true);
      if (!number) return std::nullopt;
      job.fileNum = *number;
    }
    if (const auto id = value.find("id"); id != value.end()) job.id = wholeNumber<int>(*id, false);
    return job;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace marovane::ui
