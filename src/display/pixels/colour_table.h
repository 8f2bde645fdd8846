#pragma once

#include <array>
#include <cstdint>

#include "draw/colour.h"

namespace tsubahaki::display {

// A small map from colours to their numbers (0..CAPACITY-1), for numbering the colours of a
// picture as they are met: open addressing in a table twice the size, so a look-up is a hash
// and a probe or two, where a sorted list costs a search and an insertion a shift.
class ColourTable {
public:
    static constexpr std::size_t CAPACITY = 256;

    // The colour's number; -1 when it has none.
    int find(draw::Colour colour) const { return slots_[slotOf(colour)].number; }
    // Gives the colour the number `number` (callers give each colour one number, below CAPACITY,
    // and at most CAPACITY colours).
    void add(draw::Colour colour, int number) { slots_[slotOf(colour)] = {colour, static_cast<std::int16_t>(number)}; }

private:
    static constexpr std::size_t SLOTS = 2 * CAPACITY;
    static_assert(SLOTS == std::size_t{1} << 9, "slotOf takes the hash's top 9 bits");
    struct Slot {
        draw::Colour colour;
        std::int16_t number = -1;
    };

    // The colour's slot, or the empty one where it would go.
    std::size_t slotOf(draw::Colour colour) const {
        std::size_t slot = (colour.colorref() * 0x9E3779B1u) >> 23;  // the top 9 bits: SLOTS = 512
        while (slots_[slot].number >= 0 && slots_[slot].colour != colour) slot = (slot + 1) % SLOTS;
        return slot;
    }

    std::array<Slot, SLOTS> slots_{};
};

}  // namespace tsubahaki::display
