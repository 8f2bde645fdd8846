#include <cerrno>
#include <utility>

#include "text/iconv_descriptor.h"

namespace tsubahaki::text {

// Windows has no iconv: the code pages are converted through the Windows API (see
// text_converter_windows.cpp), and a descriptor asked for here knows no encoding at all.
IconvDescriptor::IconvDescriptor(const char*, const char*) : descriptor_(nullptr) {}

IconvDescriptor::~IconvDescriptor() { close(); }

IconvDescriptor::IconvDescriptor(IconvDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, nullptr)) {}

IconvDescriptor& IconvDescriptor::operator=(IconvDescriptor&& other) noexcept {
    if (this != &other) descriptor_ = std::exchange(other.descriptor_, nullptr);
    return *this;
}

bool IconvDescriptor::isOpen() const { return false; }

std::size_t IconvDescriptor::convert(char**, std::size_t*, char**, std::size_t*) {
    errno = EBADF;
    return static_cast<std::size_t>(-1);
}

void IconvDescriptor::reset() {}

void IconvDescriptor::close() { descriptor_ = nullptr; }

}  // namespace tsubahaki::text
