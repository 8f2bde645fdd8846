#pragma once

#include "text/cp932.h"
#include "text/terminal_columns.h"

namespace tsubahaki::text {

// How many columns a terminal gives a code-page-932 character, whether it is sent in UTF-8 or
// in Shift_JIS: a single byte (ASCII, a half-width katakana) one; a double-byte character as many
// as its Unicode form takes (kana, kanji and the full-width forms two, "…", Greek and the other
// ambiguous ones as `ambiguous` says). A double-byte character Unicode has no form for keeps its
// two bytes' columns: a Shift_JIS terminal draws it so, and in UTF-8 its "?" has room to spare.
int cp932Columns(Cp932Character character, AmbiguousWidth ambiguous);

}  // namespace tsubahaki::text
