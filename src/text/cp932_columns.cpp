#include "text/cp932_columns.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "text/text_codec.h"
#include "text/utf8.h"

namespace tsubahaki::text {

int cp932Columns(Cp932Character character, AmbiguousWidth ambiguous) {
    if (character.length == 1) return 1;
    const char bytes[] = {static_cast<char>(character.code >> 8), static_cast<char>(character.code & 0xFF)};
    const std::string utf8 = cp932ToUtf8(std::string_view(bytes, sizeof bytes));
    const Utf8Sequence decoded = utf8.empty() ? Utf8Sequence{Utf8Status::Invalid, 0, 0} : decodeUtf8(utf8);
    // Without a conversion to tell, a double-byte character takes its two bytes' columns, as
    // Shift_JIS terminals have always drawn it.
    if (decoded.status != Utf8Status::Valid) return static_cast<int>(character.length);
    return std::max(terminalColumns(decoded.codePoint, ambiguous), 1);
}

}  // namespace tsubahaki::text
