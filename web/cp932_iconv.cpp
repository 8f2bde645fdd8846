// The C library's iconv for the web page. The browser's C library (musl) knows plain Shift_JIS
// only, without code page 932's own characters and with other choices for a few, so the game's
// texts, names and glyphs would come out differently from the terminal game's. The page brings
// its own iconv instead, for the two conversions the game makes (UTF-8 to and from CP932), with
// the build machine's tables; any other is refused as iconv refuses what it does not know. Being
// part of the program, these definitions take the place of the library's.
#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <string>

#include "page/cp932_conversion.h"

namespace {

using tsubahaki::text::Conversion;

Conversion utf8ToCp932{Conversion::Utf8ToCp932};
Conversion cp932ToUtf8{Conversion::Cp932ToUtf8};

std::string upper(const char* name) {
    std::string result(name ? name : "");
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

bool isCp932(const std::string& name) { return name == "CP932" || name == "WINDOWS-31J" || name == "MS932"; }
bool isUtf8(const std::string& name) { return name == "UTF-8" || name == "UTF8"; }

}  // namespace

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
    const std::string target = upper(to);
    const std::string source = upper(from);
    if (isCp932(target) && isUtf8(source)) return &utf8ToCp932;
    if (isUtf8(target) && isCp932(source)) return &cp932ToUtf8;
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

size_t iconv(iconv_t descriptor, char** __restrict in, size_t* __restrict inLeft, char** __restrict out,
             size_t* __restrict outLeft) {
    if (descriptor != &utf8ToCp932 && descriptor != &cp932ToUtf8) {
        errno = EBADF;
        return static_cast<size_t>(-1);
    }
    return tsubahaki::page::convertCp932(*static_cast<Conversion*>(descriptor), in, inLeft, out, outLeft);
}

int iconv_close(iconv_t) { return 0; }

}  // extern "C"
