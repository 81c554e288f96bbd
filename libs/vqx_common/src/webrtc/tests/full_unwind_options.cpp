// Built into the GStreamer peer tests of an address-sanitizer build only.
//
// GLib's quark table starts as a block that GLib's own library constructor allocates; each time
// the table grows (GStreamer's registrations make it) GLib moves to a bigger block and drops the
// old one unfreed, so that readers need no lock. The leak check sees that block as lost. GLib has
// no frame pointers, so only a full unwind shows that it came from a library constructor, which
// the suppression in scripts/sanitizers/lsan.supp names; these tests are short enough for one.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
