// Stands where a drawing source would: it may include what the drawing module builds on.
#include "draw/surface.h"
#include "text/cp932.h"

int layeringProbe() { return tsubahaki::text::isCp932LeadByte(0x82) ? 1 : 0; }
