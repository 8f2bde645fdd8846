#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "io/file_descriptor.h"
#include "ranking/ranking_file.h"

namespace tsubahaki::writer {

// The game's end of a running table writer.
struct TableWriter {
    io::FileDescriptor socket;
    pid_t pid = -1;  // -1: no process of the game's own to wait for
};

// Starts the process that keeps a setgid install's shared table, forked while the group right is
// still held, so that it keeps the right in its saved group id: the kernel then lets its player
// neither change its limits, nor trace it, nor reach its descriptors, although the game itself,
// once it has given the right up, is the player's own. The writer holds table's descriptor and
// does only the table's reads, locks and writes, asked over the socket (see TableService). It
// leaves the terminal's session, so no key the player types there stops it; it ignores the
// file-size signal and takes its whole hard file-size limit, and writes nothing at all when that
// is too small for the table; and it ends when the game closes its end of the socket, or is
// killed when the game dies. The game may close its own copy of table once this returns. Nothing,
// with one line in error, when the writer cannot be started.
std::optional<TableWriter> startTableWriter(ranking::RankingFile& table, std::string& error);

}  // namespace tsubahaki::writer
