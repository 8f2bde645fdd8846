// Stands where a source of one of the display's stages would: it includes a header of its own
// stage, then the header the test names, which is either one of the core's (and builds) or one of
// a stage beside it or above it (and must not).
#include OWN_HEADER
#include PROBED_HEADER

int layeringProbe() { return 0; }
