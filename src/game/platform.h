#pragma once

#include <cstdint>
#include <functional>
#include <ostream>

#include "draw/surface.h"
#include "game/random.h"
#include "keys/key_source.h"
#include "timing/clock.h"

namespace tsubahaki::game {

// What became of a shift's result once the game handed it over.
enum class ResultFate {
    LeftAlone,   // nothing keeps results here (a replay): the run ends with the ending
    Kept,        // kept, and shown as kept: the run waits for a last key
    CannotKeep,  // the place that keeps results failed and said so: the run ends at once
};

// Where the game hands a shift's result, the pay; what keeps it (the ranking table with its
// name entry and texts, a server...) is the platform's business, and all it says happens on the
// platform's own streams, between the ending and the last key wait.
class ResultKeeper {
public:
    virtual ~ResultKeeper() = default;
    virtual ResultFate keepResult(std::int32_t pay) = 0;
};

// A run that keeps nothing: a replay shows a shift again and leaves every result alone.
class NoResultKeeper final : public ResultKeeper {
public:
    ResultFate keepResult(std::int32_t) override { return ResultFate::LeftAlone; }
};

// Everything the game reaches the world through. The program builds the real one; tests build
// one from fakes (scripted keys, a fake clock, a recording surface, string streams).
struct Platform {
    draw::Surface& surface;
    keys::KeySource& keyboard;
    timing::GameClock& clock;
    game::Random& random;
    std::ostream& out;  // code-page-932 text
    std::ostream& err;
    ResultKeeper& results;  // where the shift's pay goes after the ending
    std::function<std::uint32_t()> seed;  // the run's seed: a replay's, or one nobody can guess ahead
};

}  // namespace tsubahaki::game
