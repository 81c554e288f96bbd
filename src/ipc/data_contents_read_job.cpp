#include "ipc/data_contents.h"

namespace marovane::ipc::json {

template struct AlternativeRange<Data, 42, 48>;

}  // namespace marovane::ipc::json
