// Stands where a source of the server's proof would, reaching for the socket's messages: the
// proof plays runs again and knows nothing of how their answers travel, so this must not build.
#include "server/proof/run_proof.h"
#include "server/protocol/messages.h"

int layeringProbe() { return 0; }
