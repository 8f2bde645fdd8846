#pragma once

namespace tsubahaki::text {

// How the terminal draws East Asian ambiguous characters (the half blocks, "…", Greek): one
// cell wide as in the West, or two as many CJK settings do. Measured at start-up.
enum class AmbiguousWidth { Narrow, Wide };

// How many terminal columns a character takes: 2 for the East Asian wide and full-width blocks
// (kana, kanji, hangul, full-width forms, most pictographs), 0 for combining marks and the
// zero-width characters, 1 for everything else. Ambiguous characters count as narrow.
int terminalColumns(char32_t codePoint);

// The same in a terminal that draws ambiguous characters as `ambiguous` says. The ambiguous
// characters known here are those code page 932 holds ("…", "○", "×", "※", Greek, Cyrillic,
// box drawing, circled numbers, Roman numerals and the like) and the private use area its
// user-defined characters map to; any other counts as narrow.
int terminalColumns(char32_t codePoint, AmbiguousWidth ambiguous);

}  // namespace tsubahaki::text
