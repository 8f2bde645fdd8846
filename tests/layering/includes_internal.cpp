// Stands where a user of the keys would, reaching into the decoder's own helpers: this must not
// build.
#include "keys/internal/key_units.h"
#include "keys/key_decoder.h"

int layeringProbe() { return 0; }
