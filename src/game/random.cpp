#include "game/random.h"

namespace tsubahaki::game {

void Random::seedRandom(std::uint32_t seed) {
    randomState_ = seed;
    randomNumber();
}

int Random::randomNumber() {
    randomState_ = randomState_ * 22695477u + 1u;
    return static_cast<int>((randomState_ >> 16) & 0x7FFFu);
}

}  // namespace tsubahaki::game
