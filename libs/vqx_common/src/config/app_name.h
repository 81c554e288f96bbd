#pragma once

#include <string>

namespace vqx::config {

// The app name that every configuration, log and IPC path is formed from. It starts as
// "Marovane"; the brand and custom-client settings replace it at start-up, before any file
// is touched, and it stays fixed afterwards.
std::string app_name();
void set_app_name(std::string name);

// The organisation in the preference folder's name; "com.tolbryn" for the life of the process.
std::string org_name();

}  // namespace vqx::config
