#include "ipc/data_contents.h"

namespace marovane::ipc::json {

template struct AlternativeRange<Data, 3, 42>;

}  // namespace marovane::ipc::json
