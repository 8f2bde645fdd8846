// Stands where a game source would, reaching for the ranking phase: the game hands its result to
// the platform and knows nothing of how it is kept, so this must not build.
#include "game/platform.h"
#include "ranking/ranking_phase.h"

int layeringProbe() { return 0; }
