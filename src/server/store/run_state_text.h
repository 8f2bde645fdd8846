#pragma once

#include <string_view>

#include "server/store/run_store.h"

namespace tsubahaki::server::store {

// A run's state as both engines keep it in the runs table: a word, so that an operator reading
// the database sees what each row is without this program's enum at hand.
std::string_view runStateText(RunState state);
// The state a stored word names; StoreError for a word no release wrote.
RunState runStateFromText(std::string_view text);

}  // namespace tsubahaki::server::store
