#pragma once

// Asks the application object to quit, as the Close request's last step in the main process.
namespace marovane::platform {

void terminate_application();

}  // namespace marovane::platform
