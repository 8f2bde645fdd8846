#pragma once

#include <cstdint>
#include <vector>

#include "game/platform.h"

namespace tsubahaki::testing {

// Keeps no result anywhere: it notes each pay the game hands over and answers with the fate
// the test chose.
struct FakeResultKeeper final : game::ResultKeeper {
    game::ResultFate keepResult(std::int32_t pay) override {
        pays.push_back(pay);
        return fate;
    }

    game::ResultFate fate = game::ResultFate::Kept;
    std::vector<std::int32_t> pays;
};

}  // namespace tsubahaki::testing
