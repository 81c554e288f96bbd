#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The audit paths of the test account server: the GUID under which the audit server records a
// connection, and the note a user attaches to it (PUT "/api/audit" with {"guid", "note"}).
namespace vqx::testing {

struct AuditSettings {
  // What GET "/api/audit/conn/active" answers (as a JSON text); without it, "".
  std::string guid;
  // Each note body is written to DIR/audit-01, DIR/audit-02, ... when set.
  std::optional<std::filesystem::path> record_dir;
};

class AuditPath {
 public:
  static constexpr std::string_view kNotePath = "/api/audit";
  static constexpr std::string_view kQueryPrefix = "/api/audit/";

  struct Answer {
    int status = 200;
    std::string body;
    // What the request's log line adds after its status and user: " guid=GUID note_length=N" for
    // a note, never the note itself.
    std::string details;
  };

  explicit AuditPath(AuditSettings settings) : settings_(std::move(settings)) {}

  static bool serves(const std::string& path);
  // Answers a request of a logged-in user; every note body is recorded, also one that goes
  // unanswered.
  Answer handle(const std::string& method, const std::string& path, const std::string& body);

 private:
  AuditSettings settings_;
  int notes_ = 0;
};

}  // namespace vqx::testing
