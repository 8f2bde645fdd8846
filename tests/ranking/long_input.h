#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <optional>
#include <streambuf>
#include <string>

namespace tsubahaki::ranking::testing {

// Input as long as one likes without holding it: count copies of one byte, served a block at a
// time from one small buffer, then a tail, then the end.
class LongInput : public std::streambuf {
public:
    LongInput(char byte, std::size_t count, std::string tail) : left_(count), tail_(std::move(tail)) {
        block_.fill(byte);
    }

    std::size_t served() const { return served_; }

protected:
    int_type underflow() override {
        if (left_ > 0) {
            const std::size_t n = std::min(left_, block_.size());
            left_ -= n;
            serve(block_.data(), n);
        } else if (!tailServed_ && !tail_.empty()) {
            tailServed_ = true;
            serve(tail_.data(), tail_.size());
        } else {
            return traits_type::eof();
        }
        return traits_type::to_int_type(*gptr());
    }

private:
    void serve(char* bytes, std::size_t n) {
        setg(bytes, bytes, bytes + n);
        served_ += n;
    }

    std::array<char, 65536> block_{};
    std::size_t left_;
    std::string tail_;
    bool tailServed_ = false;
    std::size_t served_ = 0;
};

// The most memory this process has held since the peak was last reset, in kB (Linux: VmHWM).
inline std::optional<long> peakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:" && status >> value) return value;
        status.ignore(1 << 16, '\n');
    }
    return std::nullopt;
}

// Brings the peak down to what is held now; false where the system cannot.
inline bool resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

}  // namespace tsubahaki::ranking::testing
