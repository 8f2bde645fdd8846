#pragma once

namespace tsubahaki::text {

// Which way text is converted between UTF-8 and code page 932: by iconv in the terminal, by the
// page's own tables in the browser.
enum class Conversion { Utf8ToCp932, Cp932ToUtf8 };

}  // namespace tsubahaki::text
