#include <array>
#include <atomic>
#include <cstring>

#include "io/partial_files.h"
#include "io/windows_path.h"

namespace tsubahaki::io::partial_files {
namespace {

// A run has a few at once: its replay, a picture being replaced. Windows delivers Ctrl+C on a
// thread of its own, so a slot's path is written before it is marked noted, as on POSIX.
constexpr std::size_t SLOTS = 8;
constexpr std::size_t PATH_LIMIT = 32768;

struct Slot {
    std::atomic<bool> noted{false};
    std::wstring path;
};

std::array<Slot, SLOTS> slots;

}  // namespace

int note(const std::string& path) noexcept {
    std::wstring wide = widePath(path);
    if (wide.empty() || wide.size() >= PATH_LIMIT) return -1;
    for (std::size_t i = 0; i < SLOTS; ++i) {
        if (slots[i].noted.load()) continue;
        slots[i].path = std::move(wide);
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
        if (slot.noted.load()) DeleteFileW(slot.path.c_str());
    }
}

}  // namespace tsubahaki::io::partial_files
