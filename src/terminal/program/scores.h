#pragma once

#include "terminal/program/ranking_start.h"

namespace tsubahaki::terminal::program {

// --scores: the table of the ranking file a run would use, printed as a run prints it after its
// shift, in the terminal's encoding, without the line a run opens the ranking with. A file that is
// not there shows the empty table and is not made. Its status: 0; 1 when the file cannot be
// opened or read, said as a run says it; 2 when standard output cannot take the table.
int showScores(RankingStart& ranking);

}  // namespace tsubahaki::terminal::program
