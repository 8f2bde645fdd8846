#include "io/partial_files.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace tsubahaki::io::partial_files {
namespace {

// A run has a few at once: its replay, its animation, a picture being replaced.
constexpr std::size_t SLOTS = 8;

// Process-wide by nature, as the signals that read it. A slot's path is written before it is
// marked noted and read only while it is, so a handler never sees half a name.
struct Slot {
    std::atomic<bool> noted{false};
    std::array<char, PATH_MAX> path{};
};
static_assert(std::atomic<bool>::is_always_lock_free);

std::array<Slot, SLOTS> slots;

}  // namespace

int note(const std::string& path) noexcept {
    if (path.size() >= PATH_MAX) return -1;
    for (std::size_t i = 0; i < SLOTS; ++i) {
        if (slots[i].noted.load()) continue;
        std::memcpy(slots[i].path.data(), path.c_str(), path.size() + 1);
        slots[i].noted.store(true);
        return static_cast<int>(i);
    }
    return -1;
}

void forget(int slot) noexcept {
    if (slot >= 0 && static_cast<std::size_t>(slot) < SLOTS) slots[static_cast<std::size_t>(slot)].noted.store(false);
}

void removeAll() noexcept {
    for (Slot& slot : slots) {
        if (slot.noted.load()) ::unlink(slot.path.data());
    }
}

}  // namespace tsubahaki::io::partial_files
