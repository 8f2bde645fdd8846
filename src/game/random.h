#pragma once

#include <cstdint>

namespace tsubahaki::game {

// The game's linear congruential generator: state * 22695477 + 1, results are bits 16..30.
class Random {
public:
    virtual ~Random() = default;

    // Sets the state and throws the first result away.
    void seedRandom(std::uint32_t seed);

    // The next number, 0..32767.
    virtual int randomNumber();

private:
    std::uint32_t randomState_ = 1;
};

}  // namespace tsubahaki::game
