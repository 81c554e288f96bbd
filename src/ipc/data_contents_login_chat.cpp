#include "ipc/data_contents.h"

namespace marovane::ipc::json {

template struct AlternativeRange<Data, 0, 3>;

}  // namespace marovane::ipc::json
