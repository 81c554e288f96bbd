// toml++'s own code, compiled once here for every target that reads or writes TOML (they build
// with TOML_HEADER_ONLY=0, from Tomlpp::Tomlpp). Linked statically this way, a program keeps only
// the parser and printer parts it calls, beside its own start-up code, rather than mapping the
// whole shared library at every start.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
