#pragma once

namespace marovane::standin {

// In a test process (MAROVANE_TEST=1) whose HOME is not inside the temporary folder, points
// the stand-in's files at a private temporary home, so that no test writes into the user's
// own configuration; otherwise leaves HOME in charge. Run at load and at every restart.
void guardTestHome();

}  // namespace marovane::standin
