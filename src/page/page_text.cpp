/*
 * Single characters (overflow) and runs (xsputn) gather in pending_, and only sync converts them
 * and hands them to the sink.
 */
#include "page/page_text.h"

#include "text/cp932.h"
#include "text/text_codec.h"

namespace tsubahaki::page {

PageTextBuffer::int_type PageTextBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_.push_back(traits_type::to_char_type(c));
    // Returning eof would report a failed write, so an eof argument comes back as another value.
    return traits_type::not_eof(c);
}

std::streamsize PageTextBuffer::xsputn(const char* bytes, std::streamsize count) {
    pending_.append(bytes, static_cast<std::size_t>(count));
    return count;
}

int PageTextBuffer::sync() {
    std::size_t whole = 0;
    while (whole < pending_.size()) {
        const text::Cp932Character character = text::cp932CharacterAt(pending_, whole);
        // With "A" and 0x82 pending, "A" goes out and 0x82 stays for the next flush.
        const bool cutLead = character.length == 1 && whole + 1 == pending_.size() &&
                             text::isCp932LeadByte(static_cast<unsigned char>(pending_[whole]));
        if (cutLead) break;
        whole += character.length;
    }
    if (whole == 0) return 0;
    sink_(text::cp932ToUtf8(std::string_view(pending_).substr(0, whole)));
    // Erased only after the sink returns: if it throws, the text stays pending.
    pending_.erase(0, whole);
    return 0;
}

}  // namespace tsubahaki::page
