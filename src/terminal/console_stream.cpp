#include "terminal/console_stream.h"

#include <string>

#include "io/full_write.h"
#include "text/cp932.h"

namespace tsubahaki::terminal {
namespace {

bool endsInLoneLeadByte(std::string_view cp932) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < cp932.size(); i += text::cp932CharacterAt(cp932, i).length) last = i;
    return last + 1 == cp932.size() && text::isCp932LeadByte(static_cast<unsigned char>(cp932[last]));
}

}  // namespace

ConsoleStreamBuffer::ConsoleStreamBuffer(int fd, text::TerminalEncoding encoding) : fd_(fd), encoding_(encoding) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

ConsoleStreamBuffer::~ConsoleStreamBuffer() { flushBuffer(); }

ConsoleStreamBuffer::int_type ConsoleStreamBuffer::overflow(int_type ch) {
    if (!flushBuffer()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int ConsoleStreamBuffer::sync() { return flushBuffer() ? 0 : -1; }

bool ConsoleStreamBuffer::flushBuffer() {
    std::string pending;
    if (holdingLeadByte_) pending.push_back(heldLeadByte_);
    pending.append(pbase(), pptr());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    holdingLeadByte_ = false;
    if (encoding_ == text::TerminalEncoding::Utf8 && !pending.empty()) {
        // A lead byte at the very end waits for its trail byte, so no character is cut in two.
        if (endsInLoneLeadByte(pending)) {
            heldLeadByte_ = pending.back();
            holdingLeadByte_ = true;
            pending.pop_back();
        }
    }
    const std::string shown = text::cp932ForTerminal(pending, encoding_);
    if (beforeWrite_ && !shown.empty()) beforeWrite_();
    if (observer_ && !shown.empty()) observer_(shown);
    return io::writeAll(fd_, shown);
}

}  // namespace tsubahaki::terminal
