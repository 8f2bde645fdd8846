// Stands where the game would, reaching past the drawing module's surface into the rasteriser's
// own steps, which the module keeps to itself and its own tests: this must not build.
#include "draw/internal/paint_line.h"
#include "draw/raster_surface.h"

int layeringProbe() { return 0; }
