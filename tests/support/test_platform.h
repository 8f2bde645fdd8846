#pragma once

#include <optional>
#include <sstream>

#include "game/game_flow.h"
#include "game/platform.h"
#include "game/random.h"
#include "keys/keyboard.h"
#include "ranking/file_store.h"
#include "ranking/ranking_storage.h"
#include "support/checking_surface.h"
#include "support/fake_console.h"
#include "support/scratch_directory.h"
#include "timing/clock.h"

namespace tsubahaki::testing {

// A whole platform of fakes: scripted key events, a clock that moves only when the game
// sleeps, a checking recording surface and string streams; and quelp.dat in a scratch directory,
// opened before the run as the program opens it.
struct TestPlatform {
    static constexpr std::uint32_t SEED_TIME = 1;

    // The run's ranking: the file opened at the start, shown by its rules' name.
    std::optional<game::RankingTarget> ranking() {
        if (!rankingFile) return std::nullopt;
        rankingStore.emplace(*rankingFile);
        return game::RankingTarget{*rankingStore, "quelp.dat"};
    }

    ScratchDirectory directory;
    std::optional<ranking::RankingFile> rankingFile = ranking::openRankingFile("quelp.dat");
    std::optional<ranking::FileRankingStore> rankingStore;
    FakeConsoleInput input;
    keys::Keyboard keyboard{input};
    FakeClock fakeClock;
    timing::GameClock clock{fakeClock};
    game::Random random;
    CheckingSurface surface;
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    ranking::StreamNameInput names{in};
    game::Platform platform{surface, keyboard, clock, random, out, err, names, [] { return SEED_TIME; }};
};

}  // namespace tsubahaki::testing
