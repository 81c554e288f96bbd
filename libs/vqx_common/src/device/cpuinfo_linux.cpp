#include "device/cpuinfo_linux.h"

#include <charconv>
#include <set>
#include <string>
#include <utility>

namespace vqx::device {

namespace {

struct Field {
  std::string_view key;
  std::string_view value;
};

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Calls `block` with the "key : value" fields of each blank-line-separated block.
template <typename Block>
void for_each_block(std::string_view text, Block block) {
  std::vector<Field> fields;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (trim(line).empty()) {
      if (!fields.empty()) block(fields);
      fields.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      fields.push_back({trim(line.substr(0, colon)), trim(line.substr(colon + 1))});
    }
    start = end + 1;
  }
  if (!fields.empty()) block(fields);
}

std::optional<std::string_view> value_of(const std::vector<Field>& fields, std::string_view key) {
  for (const auto& field : fields) {
    if (field.key == key) return field.value;
  }
  return std::nullopt;
}

bool is_processor(const std::vector<Field>& fields) { return value_of(fields, "processor").has_value(); }

}  // namespace

std::vector<ProcessorInfo> processors_from_cpuinfo(std::string_view text) {
  std::vector<ProcessorInfo> processors;
  for_each_block(text, [&](const std::vector<Field>& fields) {
    if (!is_processor(fields)) return;
    ProcessorInfo info;
    info.brand = std::string(value_of(fields, "model name").value_or(""));
    if (const auto mhz = value_of(fields, "cpu MHz")) {
      std::from_chars(mhz->data(), mhz->data() + mhz->size(), info.frequency_mhz);  // whole megahertz
    }
    processors.push_back(std::move(info));
  });
  return processors;
}

std::optional<std::uint64_t> physical_cores_from_cpuinfo(std::string_view text) {
  std::set<std::pair<std::string, std::string>> cores;
  bool complete = true;
  for_each_block(text, [&](const std::vector<Field>& fields) {
    if (!is_processor(fields)) return;
    const auto package = value_of(fields, "physical id");
    const auto core = value_of(fields, "core id");
    if (!package || !core) {
      complete = false;
      return;
    }
    cores.emplace(std::string(*package), std::string(*core));
  });
  if (!complete || cores.empty()) return std::nullopt;
  return cores.size();
}

}  // namespace vqx::device
