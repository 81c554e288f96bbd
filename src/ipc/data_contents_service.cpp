#include "ipc/data_contents.h"

namespace marovane::ipc::json {

template struct AlternativeRange<Data, 48, 61>;

}  // namespace marovane::ipc::json
