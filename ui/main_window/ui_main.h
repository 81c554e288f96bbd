#pragma once

// The UI's entry point, called by the app executable with the process's arguments after the
// application object exists. Returns when the UI has shown its first window.
extern "C" __attribute__((visibility("default"))) int marovane_ui_main(int argc, char** argv);
