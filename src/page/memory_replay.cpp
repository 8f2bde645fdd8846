#include "page/memory_replay.h"

namespace tsubahaki::page {

std::vector<std::uint8_t> MemoryReplay::bytes() const {
    std::vector<std::uint8_t> whole = header_;
    whole.insert(whole.end(), answers_.bytes().begin(), answers_.bytes().end());
    return whole;
}

}  // namespace tsubahaki::page
