#include "terminal/program/cell_pattern_choice.h"

#include <algorithm>
#include <charconv>

#include "terminal/program/display_kind.h"

namespace tsubahaki::terminal::program {
namespace {

using display::CellPattern;

// VTE draws the sextants itself (minifont.cc) in the releases taken as certain here: 0.64 on,
// $VTE_VERSION 6400. The exact first release could not be read from what VTE publishes (its NEWS
// ends at 0.14): the sextants came with Unicode 13 in March 2020, the month of VTE 0.60, so 0.62
// is the earliest possible; 0.64 is the safe bound, and a VTE before it still gets quadrants,
// which it draws as well. notcurses (src/lib/termdesc.c) trusts every VTE with sextants; Debian
// 12's VTE 0.70 draws them.
constexpr int FIRST_VTE_WITH_SEXTANTS = 6400;
// WezTerm draws them itself from its build of 2021-06-10 on (notcurses, src/lib/termdesc.c); its
// version answer starts with the build's date, "20230712-072601-f4abf8fd".
constexpr std::string_view FIRST_WEZTERM_WITH_SEXTANTS = "20210610";

std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool vteDrawsSextants(std::string_view version) {
    const std::optional<int> number = wholeNumber(version);
    return number && *number >= FIRST_VTE_WITH_SEXTANTS;
}

bool wezTermDrawsSextants(std::string_view version) {
    const std::string_view date = version.substr(0, FIRST_WEZTERM_WITH_SEXTANTS.size());
    const bool isDate = date.size() == FIRST_WEZTERM_WITH_SEXTANTS.size() &&
                        std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
    return isDate && date >= FIRST_WEZTERM_WITH_SEXTANTS;
}

// xterm draws block elements from its font, and a TrueType font's glyphs stop a pixel short of the
// cell: quadrants, whose lines run on from cell to cell, would show a seam at every row. Half
// blocks draw such lines as whole cells of one colour. Its bitmap fonts draw quadrants whole, but
// nothing tells the fonts apart, so --cells=quadrant is left to the player.
constexpr std::string_view XTERM_SEAMS = "xterm's TrueType fonts leave seams between quadrants";

// Terminals seen drawing block elements (U+2580-U+259F) themselves, whole to the cell's edges
// whatever the font, but not the sextants:
// - VTE before 0.64 draws them in its minifont.
// - rxvt-unicode 9.30 (TERM=rxvt-unicode-256color; answers the device attributes "?1;2c", no
//   XTVERSION) draws U+2500-U+259F itself unless told to skip its built-in glyphs.
// - alacritty 0.11 (TERM=alacritty; answers "?6c", no XTVERSION) draws them in its built-in box
//   drawing; its sextants come from the font, dotted at every row.
// - mlterm 3.9.0 (TERM=mlterm; answers "?63;1;2;3;4;6;7;15;18;22;29c", no XTVERSION) drew quadrants
//   whole from DejaVu Sans Mono, and has no sextants.
constexpr std::string_view VTE_BLOCKS = "VTE before 0.64 draws block elements itself";
constexpr std::string_view URXVT_BLOCKS = "urxvt draws block elements itself";
constexpr std::string_view ALACRITTY_BLOCKS = "alacritty draws block elements itself";
constexpr std::string_view MLTERM_BLOCKS = "mlterm draws quadrants whole";
// st 0.9 (TERM=st-256color; answers "?6c", no XTVERSION) draws them from the font, with a seam at
// every row: known by its own $TERM even where it inherited a VTE's or kitty's variables.
constexpr std::string_view ST_SEAMS = "st draws block elements from its font";

// What a $TERM only the terminal itself sets says: it outweighs the variables a terminal inherits
// from the one it was started in (alacritty started from kitty keeps $KITTY_WINDOW_ID).
std::optional<CellPatternChoice> fromOwnTerm(const std::optional<std::string>& term) {
    if (!term) return std::nullopt;
    if (*term == "xterm-kitty") return CellPatternChoice{CellPattern::Sextant, "kitty draws sextants itself"};
    if (term->starts_with("foot")) return CellPatternChoice{CellPattern::Sextant, "foot draws sextants itself"};
    if (term->starts_with("rxvt-unicode")) return CellPatternChoice{CellPattern::Quadrant, URXVT_BLOCKS};
    if (*term == "alacritty") return CellPatternChoice{CellPattern::Quadrant, ALACRITTY_BLOCKS};
    if (term->starts_with("mlterm")) return CellPatternChoice{CellPattern::Quadrant, MLTERM_BLOCKS};
    if (term->starts_with("st-") || *term == "st") return CellPatternChoice{CellPattern::Half, ST_SEAMS};
    return std::nullopt;
}

// An XTVERSION answer cut into the terminal's name and its version: "kitty(0.26.5)" and
// "tmux 3.3a" alike.
struct NamedVersion {
    std::string_view name;
    std::string_view version;
};

NamedVersion splitVersionAnswer(std::string_view answer) {
    const std::size_t cut = std::min(answer.find_first_of("( "), answer.size());
    std::string_view version = answer.substr(std::min(cut + 1, answer.size()));
    if (cut < answer.size() && answer[cut] == '(' && version.ends_with(')')) version.remove_suffix(1);
    return {answer.substr(0, cut), version};
}

// What the terminal's own answer says. kitty, foot and WezTerm answered XTVERSION only in
// releases that already drew the sextants themselves (foot: both in 1.7.0). Any other answer is a
// terminal not known to draw block elements itself: terminology 1.13 answers "terminology 1.13.0"
// and draws them from its font, a dashed seam at every row of quadrants.
CellPatternChoice fromVersionAnswer(std::string_view answer) {
    const NamedVersion said = splitVersionAnswer(answer);
    if (said.name == "kitty") return {CellPattern::Sextant, "kitty draws sextants itself"};
    if (said.name == "foot") return {CellPattern::Sextant, "foot draws sextants itself"};
    if (said.name == "Konsole") return {CellPattern::Sextant, "Konsole draws sextants itself"};
    if (said.name == "WezTerm" && wezTermDrawsSextants(said.version)) {
        return {CellPattern::Sextant, "WezTerm draws sextants itself"};
    }
    if (said.name == "VTE") {
        if (vteDrawsSextants(said.version)) return {CellPattern::Sextant, "VTE draws sextants itself"};
        return {CellPattern::Quadrant, VTE_BLOCKS};
    }
    if (said.name == "mlterm") return {CellPattern::Quadrant, MLTERM_BLOCKS};
    if (said.name == "XTerm") return {CellPattern::Half, XTERM_SEAMS};
    return {CellPattern::Half, "the terminal that answered is not known to draw block elements itself"};
}

bool startsWith(const std::optional<std::string>& value, std::string_view prefix) {
    return value && value->starts_with(prefix);
}

// What the environment says, when the terminal gave no answer. The Linux console's fonts follow
// code page 437, with half blocks and no quadrants (notcurses loads quadrants into the console
// font itself for that reason); it draws every ambiguous character one cell wide, so a terminal
// that draws them two wide is some other one whatever TERM says.
CellPatternChoice fromEnvironment(const TerminalEnvironment& environment, text::AmbiguousWidth ambiguous) {
    if (environment.term == "linux" && ambiguous == text::AmbiguousWidth::Narrow) {
        return {CellPattern::Half, "the Linux console's font has half blocks only"};
    }
    if (const std::optional<CellPatternChoice> named = fromOwnTerm(environment.term)) return *named;
    if (environment.kittyWindowId) return {CellPattern::Sextant, "kitty draws sextants itself"};
    if (environment.termProgram == "WezTerm") return {CellPattern::Sextant, "WezTerm draws sextants itself"};
    if (environment.konsoleVersion) return {CellPattern::Sextant, "Konsole draws sextants itself"};
    if (environment.wtSession) return {CellPattern::Sextant, "Windows Terminal draws sextants itself"};
    if (environment.vteVersion) {
        if (vteDrawsSextants(*environment.vteVersion)) return {CellPattern::Sextant, "VTE draws sextants itself"};
        return {CellPattern::Quadrant, VTE_BLOCKS};
    }
    // A terminal started from xterm inherits $XTERM_VERSION but sets its own $TERM (urxvt's
    // rxvt-unicode), so only an xterm-like $TERM makes it xterm.
    if (environment.xtermVersion && startsWith(environment.term, "xterm")) return {CellPattern::Half, XTERM_SEAMS};
    // QTerminal 1.2 (TERM=xterm-256color, like a plain xterm) and zutty 0.14 (TERM=xterm-256color;
    // answers "?64;1;9;15;21;22c", neither XTVERSION nor the mode question) draw block elements
    // from the font: its glyphs leave a seam at every row (zutty a gap round every cell), which
    // quadrants show all over the picture and half blocks keep to the picture's edges.
    return {CellPattern::Half, "the terminal is not known to draw block elements itself"};
}

}  // namespace

// Inside tmux or screen the characters are drawn by the terminal outside it, which nothing here
// names reliably (the multiplexer may even pass the question on to it), so the environment's
// multiplexer outweighs any answer; and as that terminal may be an xterm or the Linux console, it
// gets half blocks, which every terminal draws whole.
CellPatternChoice chooseCellPattern(const CellPatternClues& clues) {
    if (clues.encoding == text::TerminalEncoding::Cp932) {
        return {CellPattern::Half, "Shift_JIS has no quadrants or sextants"};
    }
    if (insideMultiplexer(clues.environment) || splitVersionAnswer(clues.terminalVersion).name == "tmux") {
        return {CellPattern::Half, "inside tmux or screen the outer terminal is unknown"};
    }
    if (!clues.terminalVersion.empty()) return fromVersionAnswer(clues.terminalVersion);
    return fromEnvironment(clues.environment, clues.ambiguous);
}

CellPatternChoice cellPatternFor(std::optional<display::CellPattern> asked, const CellPatternClues& clues) {
    if (asked) return {*asked, "given with --cells"};
    return chooseCellPattern(clues);
}

}  // namespace tsubahaki::terminal::program
