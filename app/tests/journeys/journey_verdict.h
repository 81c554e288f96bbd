#pragma once

#include <string>
#include <vector>

#include "journey_process.h"

namespace journey {

// What a journey's run came to, read from the snapshot tool's output (its "step N: STEP" lines
// among the others) and from how the tool ended.
struct Verdict {
  std::string lastStep;               // the last "step N: STEP" line, "" before the first step
  std::vector<std::string> said;      // its "error: ..." lines
  std::vector<std::string> problems;  // empty when the journey passed

  bool passed() const { return problems.empty(); }
  // One line: "passed", or "failed at step 5: quit: signal 11 (Segmentation fault)".
  std::string summary() const;
  // For a person: the journey, the step it failed at, how the tool ended, which expected line
  // is missing, what the tool said, and the last lines of its output.
  std::string report(const std::string& journey, const std::string& output, const std::string& folder) const;
};

// Judges a run: it must end with exit code 0, the app must log no widget made in a window that
// goes down, and every pattern (ECMAScript) must match a line of the output after the line the
// one before it matched.
Verdict judge(const std::string& output, const Ending& ending, const std::vector<std::string>& expected);

}  // namespace journey
