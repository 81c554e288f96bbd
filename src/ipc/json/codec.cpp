#include "ipc/json/codec.h"

namespace marovane::ipc::json {

std::string tuple_expected(std::size_t size) { return "a tuple of size " + std::to_string(size); }

}  // namespace marovane::ipc::json
