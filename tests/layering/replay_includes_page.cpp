// Stands where a replay source would, reaching for the page's platform: the choice of a run's
// keys is made in the replay for the terminal and the page alike, each handing in what is its
// own, so the replay never reaches up to either platform and this must not build.
#include "replay/key_choice.h"
#include "page/page_run.h"

int layeringProbe() { return 0; }
