#pragma once

#include <sys/resource.h>

#include "ranking/file_store.h"
#include "ranking/ranking_file.h"
#include "writer/table_request.h"

namespace tsubahaki::writer {

// Whether a process whose hard file-size limit is this may write the whole table: one that
// could write only a part would tear it, so it writes none.
bool fileSizeLimitFits(rlim_t hardLimit);

// The longest a game may have the writer wait for another run's lock: the wait the game itself
// would allow, so a request cannot keep the writer from its next one for longer.
inline constexpr std::chrono::milliseconds LONGEST_LOCK_WAIT = ranking::LOCK_WAIT;

// The writer's side of the table: each request answered on the one file it holds. It writes only
// a whole table at the file's start (any 24 bytes form a record, as the file's format has it), and
// only when it may write the table whole at all (mayWrite); anything else is refused and the file
// left as it was.
class TableService {
public:
    TableService(ranking::RankingFile& file, bool mayWrite) : file_(file), store_(file), mayWrite_(mayWrite) {}

    Reply answer(const Request& request);

private:
    Reply read();
    Reply write(const ranking::TableBytes& table);

    ranking::RankingFile& file_;
    ranking::FileRankingStore store_;
    bool mayWrite_;
};

// Answers the requests that come on socket, one by one, until the game closes its end or sends
// a message that is no request. The table's lock, if held, is let go then.
void serveTableRequests(int socket, TableService& service);

}  // namespace tsubahaki::writer
