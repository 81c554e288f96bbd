// Built into a few test programs of an address-sanitizer build only: those whose libraries keep
// memory that the leak check takes for lost and that only a full unwind can tell apart (the
// libraries have no frame pointers, so the check's fast unwind stops inside them). The
// suppressions in scripts/sanitizers/lsan.supp name the frames it then sees. These programs are
// short enough for the slower unwind.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
