#include "ranking/shown_text.h"

#include "text/cp932.h"

namespace tsubahaki::ranking {
namespace {

constexpr char SUBSTITUTE = '?';

}  // namespace

std::string shownCp932(std::string_view cp932) {
    std::string shown(cp932);
    for (std::size_t i = 0; i < shown.size();) {
        const text::Cp932Character character = text::cp932CharacterAt(shown, i);
        if (!text::showsAsItself(character)) shown[i] = SUBSTITUTE;
        i += character.length;
    }
    return shown;
}

std::string shownFileName(std::string_view path, text::TerminalEncoding encoding) {
    if (encoding == text::TerminalEncoding::Cp932) return shownCp932(path);
    return shownCp932(text::utf8ToCp932(path));
}

}  // namespace tsubahaki::ranking
