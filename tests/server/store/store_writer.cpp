// Writes runs into a SQLite store in a loop until it is killed, telling after each finish that
// the store acknowledged it: "finished N" on its own line, flushed at once. The crash test kills
// it with SIGKILL in the middle of this and checks what the file kept.
#include <cstdio>
#include <string>

#include "server/store/sqlite/sqlite_run_store.h"
#include "store_writer_runs.h"

int main(int argc, char** argv) {
    using namespace tsubahaki::server::store;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
        return 2;
    }
    try {
        SqliteRunStore store(argv[1]);
        for (int i = 0;; ++i) {
            store.addRun(tsubahaki::testing::writtenRun(i));
            if (!store.finishRun(tsubahaki::testing::writtenResult(i))) return 1;
            if (std::printf("finished %d\n", i) < 0 || std::fflush(stdout) != 0) return 1;
        }
    } catch (const StoreError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
