// Stands where a source of the key decoder would: it includes a header of keys, then the header
// the test names, which is either one of the floor keys stands on (and builds) or one of the
// terminal or io above it (and must not).
#include OWN_HEADER
#include PROBED_HEADER

int layeringProbe() { return 0; }
