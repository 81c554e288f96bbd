#include "ipc/data_contents.h"

namespace marovane::ipc::json {

template struct AlternativeRange<Data, 3, 23>;

}  // namespace marovane::ipc::json
