#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace marovane::standin {

// Copies every file, link and folder below `source` into `target` (made when missing). Each file
// goes through a temporary file beside its destination that is renamed over it once complete, so
// a reader never meets half a file; files already in `target` that the source lacks stay. A
// folder of the destination that is a link is refused rather than written through. Throws
// std::runtime_error when `target` lies inside `source` or the other way round, or a file cannot
// be written. Answers how many files and links were copied.
std::size_t copyProgramFiles(const std::filesystem::path& source, const std::filesystem::path& target);

// Writes `bytes` into a temporary file beside `destination` (mode 0600) and renames it over the
// destination. Throws std::runtime_error with the reason.
void writeFileAtomically(const std::filesystem::path& destination, const std::string& bytes);

}  // namespace marovane::standin
