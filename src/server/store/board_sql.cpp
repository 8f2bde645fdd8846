/*
 * Builds the WHERE condition that picks a board's runs; only the Daily text contains dayParameter,
 * so callers bind a day for that board alone.
 */
#include "server/store/board_sql.h"

namespace tsubahaki::server::store {

std::string boardCondition(Board board, int dayParameter) {
    switch (board) {
        case Board::AllTime: return "state = 'finished' AND live = TRUE AND uploaded = FALSE";
        case Board::Daily:
            return "state = 'finished' AND live = TRUE AND daily = TRUE AND day = $" + std::to_string(dayParameter);
        case Board::Replays: return "state = 'finished' AND uploaded = TRUE";
    }
    return "FALSE";
}

}  // namespace tsubahaki::server::store
