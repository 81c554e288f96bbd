#include "ipc/data_contents.h"

namespace marovane::ipc::json {

template struct AlternativeRange<Data, 23, 42>;

}  // namespace marovane::ipc::json
