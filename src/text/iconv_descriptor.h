#pragma once

#include <cstddef>

namespace tsubahaki::text {

// One open iconv conversion, closed when its owner goes. Opening one costs far more than a
// conversion, so each is opened once and kept for every text that goes the same way.
class IconvDescriptor {
public:
    // Opens the conversion from one encoding to another; isOpen() tells whether iconv knows both.
    IconvDescriptor(const char* to, const char* from);
    ~IconvDescriptor();

    IconvDescriptor(IconvDescriptor&& other) noexcept;
    IconvDescriptor& operator=(IconvDescriptor&& other) noexcept;
    IconvDescriptor(const IconvDescriptor&) = delete;
    IconvDescriptor& operator=(const IconvDescriptor&) = delete;

    bool isOpen() const;

    // iconv(3) on this conversion: converts from *in into *out, moving both on. (size_t)-1 with
    // errno set when it stops early.
    std::size_t convert(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft);

    // Back to the initial shift state, so no conversion carries anything into the next.
    void reset();

private:
    void close();

    // The iconv_t, a pointer in every C library the game builds with, kept as one so that the
    // header needs no iconv.h: a Windows build has none, and converts through the Windows API.
    void* descriptor_;
};

}  // namespace tsubahaki::text
