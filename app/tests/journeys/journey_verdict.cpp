#include "journey_verdict.h"

#include <regex>
#include <sstream>

namespace journey {

namespace {

constexpr std::size_t kTailLines = 15;
constexpr std::size_t kLineWidth = 220;

std::vector<std::string> linesOf(const std::string& output) {
  std::vector<std::string> lines;
  std::stringstream stream(output);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// How the app's window teardown logs a widget made in a window that goes down.
constexpr const char* kBuiltWhileGoing = "while its window goes down";

}  // namespace

Verdict judge(const std::string& output, const Ending& ending, const std::vector<std::string>& expected) {
  Verdict verdict;
  const std::vector<std::string> lines = linesOf(output);
  std::vector<std::string> builtWhileGoing;
  for (const std::string& line : lines) {
    if (startsWith(line, "step ")) verdict.lastStep = line;
    if (startsWith(line, "error: ")) verdict.said.push_back(line);
    // The app's own word that a window going down made a widget: its teardown is out of order.
    const std::size_t fault = line.find(kBuiltWhileGoing) != std::string::npos ? line.find("a widget was made") : std::string::npos;
    if (fault != std::string::npos) builtWhileGoing.push_back(line.substr(fault) + " (" + verdict.lastStep + ")");
  }
  if (!ending.clean()) verdict.problems.push_back(ending.describe());
  for (const std::string& fault : builtWhileGoing) verdict.problems.push_back(fault);
  std::size_t from = 0;
  for (const std::string& pattern : expected) {
    const std::regex wanted(pattern);
    std::size_t at = from;
    while (at < lines.size() && !std::regex_search(lines[at], wanted)) ++at;
    if (at == lines.size()) {
      verdict.problems.push_back("no line like /" + pattern + "/" +
                                 (from > 0 ? " after \"" + lines[from - 1] + "\"" : std::string()));
      continue;
    }
    from = at + 1;
  }
  return verdict;
}

std::string Verdict::summary() const {
  if (passed()) return "passed";
  std::string text = "failed";
  if (!lastStep.empty()) text += " at " + lastStep;
  return text + ": " + problems.front();
}

std::string Verdict::report(const std::string& journey, const std::string& output, const std::string& folder) const {
  std::ostringstream text;
  text << "journey " << journey << " failed ";
  text << (lastStep.empty() ? std::string("before its first step") : "at " + lastStep) << "\n";
  for (const std::string& problem : problems) text << "  " << problem << "\n";
  for (const std::string& line : said) text << "  it said: " << line << "\n";
  const std::vector<std::string> lines = linesOf(output);
  text << "  its last lines:\n";
  for (std::size_t i = lines.size() > kTailLines ? lines.size() - kTailLines : 0; i < lines.size(); ++i) {
    text << "    | " << lines[i].substr(0, kLineWidth) << "\n";
  }
  text << "  all of it: " << folder << "/output.txt, its pictures: " << folder << "/shots/\n";
  return text.str();
}

}  // namespace journey
