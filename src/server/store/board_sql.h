#pragma once

#include <string>

#include "server/store/run_store.h"

namespace tsubahaki::server::store {

// Which runs stand on a board, as an SQL condition made of this program's own words only (every
// value is a parameter): a daily board's day is the parameter numbered dayParameter.
std::string boardCondition(Board board, int dayParameter);

// The board's order: best pay first, of equal pays the later finish first; the id settles what
// is left, so a board reads the same on every call and on both engines.
inline constexpr const char* BOARD_ORDER = " ORDER BY pay DESC, finished_at DESC, id ASC";

}  // namespace tsubahaki::server::store
