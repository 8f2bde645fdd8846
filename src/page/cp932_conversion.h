#pragma once

#include <cstddef>

#include "text/conversion.h"

namespace tsubahaki::page {

// Converts between UTF-8 and code page 932 with the tables of the build machine, as iconv(3)
// does: from *in into *out, moving both on. Returns 0, or (size_t)-1 with errno set when it
// stops early: E2BIG (the output is full), EILSEQ (a character that is malformed or has no form
// in the target; *in points at it), EINVAL (the input ends inside a character). It keeps no
// state between calls, so it needs no reset.
std::size_t convertCp932(text::Conversion direction, char** in, std::size_t* inLeft, char** out, std::size_t* outLeft);

}  // namespace tsubahaki::page
