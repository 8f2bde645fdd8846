#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsubahaki::page {

// One entry of the server's board as the page hands it over: the name in UTF-8, the pay.
struct WorldEntry {
    std::string name;
    std::int32_t pay = 0;
    friend bool operator==(const WorldEntry&, const WorldEntry&) = default;
};

// What the server made of a finished run: its place on the board (0 first), none when it does not
// rank, why it stands on no board when it does not, and the board's top as it stands.
struct WorldPlacing {
    std::optional<std::size_t> place;
    std::string reason;
    std::vector<WorldEntry> top;
};

// The server's board an online run's result goes to. Each call waits for the server's answer; none
// when the server cannot be reached or refused (the page has said why).
class WorldBoard {
public:
    virtual ~WorldBoard() = default;
    // The run is over: the server plays its answers and places it.
    virtual std::optional<WorldPlacing> finish() = 0;
    // The name (UTF-8) for the placed run: the board's top once it is stored.
    virtual std::optional<std::vector<WorldEntry>> name(std::string_view utf8) = 0;
};

// The page's answer in lines: the place counted from 1 (0: unranked), the reason, then one
// "name<TAB>pay" line per entry of the top. None for anything else.
std::optional<WorldPlacing> parseWorldPlacing(std::string_view lines);
std::vector<WorldEntry> parseWorldEntries(std::string_view lines);

}  // namespace tsubahaki::page
