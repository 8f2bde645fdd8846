// Stands where a source of the server's store would: it includes a header of its own module,
// then the header the test names, which the store either builds on (and it builds) or must not
// see (and it fails): the game, or an engine behind the store's interface.
#include OWN_HEADER
#include PROBED_HEADER

int layeringProbe() { return 0; }
