#include "webrtc/candidate_json.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "log/log.h"
#include "webrtc/log_target.h"

namespace vqx::webrtc {
namespace {

constexpr std::string_view kCandidatePrefix = "candidate:";

std::vector<std::string_view> fields_of(std::string_view text) {
  std::vector<std::string_view> fields;
  while (!text.empty()) {
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const auto end = text.find(' ');
    fields.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  }
  return fields;
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// foundation component-id transport priority address port "typ" type [extensions...]
bool well_formed_attribute(std::string_view attribute) {
  const auto fields = fields_of(attribute);
  return fields.size() >= 8 && all_digits(fields[1]) && all_digits(fields[3]) && all_digits(fields[5]) &&
         fields[6] == "typ";
}

}  // namespace

Result<std::string, std::string> candidate_attribute(const LocalCandidate& candidate) {
  using Converted = Result<std::string, std::string>;
  std::string_view line = candidate.sdp_line;
  if (!line.starts_with(kCandidatePrefix)) return Converted::failure("not an ICE candidate line");
  line.remove_prefix(kCandidatePrefix.size());
  if (!well_formed_attribute(line)) return Converted::failure("malformed ICE candidate attribute");
  return Converted::success(std::string(line));
}

std::optional<std::string> candidate_address(std::string_view attribute) {
  const auto fields = fields_of(attribute);
  if (fields.size() < 5) return std::nullopt;
  return std::string(fields[4]);
}

std::optional<std::string> local_candidate_json(const LocalCandidate& candidate) {
  auto attribute = candidate_attribute(candidate);
  if (!attribute) {
    VQX_WARN(webrtc_log(), "failed to convert local ICE candidate to JSON: {}", attribute.error());
    return std::nullopt;
  }
  nlohmann::ordered_json record = nlohmann::ordered_json::object();
  record["candidate"] = std::string(kCandidatePrefix) + *attribute;
  record["sdpMid"] = "";
  record["sdpMLineIndex"] = 0;
  record["usernameFragment"] = nullptr;
  try {
    return record.dump();
  } catch (const nlohmann::json::exception& error) {
    VQX_WARN(webrtc_log(), "failed to serialize local ICE candidate: {}", error.what());
    return std::nullopt;
  }
}

Result<RemoteCandidateText, std::string> read_remote_candidate(std::string_view json) {
  const auto document = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::string("a candidate must be a JSON object");
  const auto candidate = document.find("candidate");
  if (candidate == document.end() || !candidate->is_string()) {
    return std::string("a candidate needs a \"candidate\" text");
  }
  RemoteCandidateText read;
  read.candidate.candidate = candidate->get<std::string>();
  if (const auto index = document.find("sdpMLineIndex"); index != document.end() && !index->is_null()) {
    if (!index->is_number_unsigned() || index->get<std::uint64_t>() > 0xFFFF) {
      return std::string("\"sdpMLineIndex\" must be a media line number");
    }
    read.candidate.media_line_index = index->get<std::uint32_t>();
  }
  for (const char* text_member : {"sdpMid", "usernameFragment"}) {
    const auto member = document.find(text_member);
    if (member != document.end() && !member->is_null() && !member->is_string()) {
      return std::string("\"") + text_member + "\" must be a text or null";
    }
  }
  // An empty candidate marks the end of the peer's candidates.
  if (read.candidate.candidate.empty()) return read;
  auto attribute = candidate_attribute(LocalCandidate{read.candidate.candidate});
  if (!attribute) return attribute.error();
  const auto address = candidate_address(*attribute);
  read.multicast_dns = address && address->ends_with(".local");
  return read;
}

}  // namespace vqx::webrtc
