#include "web/memory_replay.h"

namespace tsubahaki::web {

std::vector<std::uint8_t> MemoryReplay::bytes() const {
    std::vector<std::uint8_t> whole = header_;
    whole.insert(whole.end(), answers_.bytes().begin(), answers_.bytes().end());
    return whole;
}

}  // namespace tsubahaki::web
