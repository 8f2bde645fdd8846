// Stands where a drawing source would, reaching up for the game's figures: this must not build.
#include "draw/surface.h"
#include "game/figures.h"

int layeringProbe() { return 0; }
