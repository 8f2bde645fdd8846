// Stands where a source of a module of the server would: it includes a header of its own module,
// then the header the test names, which that module must not see (the build fails), or may.
#include OWN_HEADER
#include PROBED_HEADER

int layeringProbe() { return 0; }
