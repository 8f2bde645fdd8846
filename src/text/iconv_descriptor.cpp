#include "text/iconv_descriptor.h"

#include <iconv.h>

#include <type_traits>
#include <utility>

namespace tsubahaki::text {
namespace {

static_assert(std::is_same_v<iconv_t, void*>, "the descriptor is kept as the pointer iconv_t is");

const iconv_t CLOSED = reinterpret_cast<iconv_t>(-1);  // what iconv_open returns on failure

}  // namespace

IconvDescriptor::IconvDescriptor(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {}

IconvDescriptor::~IconvDescriptor() { close(); }

IconvDescriptor::IconvDescriptor(IconvDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, CLOSED)) {}

IconvDescriptor& IconvDescriptor::operator=(IconvDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, CLOSED);
    }
    return *this;
}

bool IconvDescriptor::isOpen() const { return descriptor_ != CLOSED; }

std::size_t IconvDescriptor::convert(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
    return iconv(descriptor_, in, inLeft, out, outLeft);
}

void IconvDescriptor::reset() {
    if (isOpen()) iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
}

void IconvDescriptor::close() {
    if (isOpen()) iconv_close(descriptor_);
    descriptor_ = CLOSED;
}

}  // namespace tsubahaki::text
