/*
 * Kills a separate writer process with SIGKILL while it is storing runs, then opens its SQLite
 * file to see what survived. The writer reports each finished run on a pipe, and the test counts
 * on every reported run being complete in the file. Beyond the last report it allows for at most
 * two runs in progress. Two smaller tests check the write-ahead log mode and the error for a path
 * that cannot be opened.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "server/store/engine_fixture.h"
#include "server/store/sqlite/sqlite_run_store.h"
#include "server/store/sqlite/sqlite_session.h"
#include "store_writer_runs.h"
#include "support/scratch_directory.h"

namespace tsubahaki::testing {
namespace {

using server::store::RunState;
using server::store::StoreError;

// The writer's stdout, read line by line.
struct Writer {
    // The defaults stand for a writer that did not start, which the test asserts against before
    // using either field.
    pid_t pid = -1;
    FILE* out = nullptr;
};

Writer startWriter(const std::string& database) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    // The child makes the pipe its stdout and becomes the writer program. execl returns only when
    // it fails, and _exit then leaves without running the exit handlers or flushing the buffers
    // copied from the test process.
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execl(TSUBAHAKI_STORE_WRITER, TSUBAHAKI_STORE_WRITER, database.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end by now. Were it still open, reading would never
    // reach the end of the pipe after the writer's death.
    return {pid, ::fdopen(pipeFds[0], "r")};
}

// Waits for the writer's next report and returns its number, or nothing at the end of the pipe or
// on other text. The newline in the format skips any whitespace, so a number is returned once the
// next line begins or the pipe closes.
std::optional<int> nextFinished(FILE* out) {
    int i = 0;
    if (std::fscanf(out, "finished %d\n", &i) != 1) return std::nullopt;
    return i;
}

TEST(SqliteCrash, AKillInTheMiddleOfWritingKeepsEveryAcknowledgedRunAndNoHalfOne) {
    ScratchDirectory scratch;
    const std::string database = (scratch.path() / "runs.db").string();
    Writer writer = startWriter(database);
    ASSERT_GT(writer.pid, 0);
    ASSERT_NE(writer.out, nullptr);
    int acknowledged = -1;
    // Lets the writer get as far as run 40, so the kill lands on a database with a good deal
    // already in it.
    while (acknowledged < 40) {
        const std::optional<int> next = nextFinished(writer.out);
        ASSERT_TRUE(next) << "the writer stopped on its own";
        acknowledged = *next;
    }
    // SIGKILL cannot be caught, so the writer gets no chance to close its database or finish a
    // transaction.
    ASSERT_EQ(::kill(writer.pid, SIGKILL), 0);
    int status = 0;
    // Waits until the process is really gone, so that its file locks are released before the store
    // opens the same file.
    ASSERT_EQ(::waitpid(writer.pid, &status, 0), writer.pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    while (const std::optional<int> next = nextFinished(writer.out)) acknowledged = *next;  // told before it died
    std::fclose(writer.out);

    server::store::SqliteRunStore store(database);
    for (int i = 0; i <= acknowledged; ++i) {
        const auto record = store.run(writtenId(i));
        ASSERT_TRUE(record) << i;
        EXPECT_EQ(record->state, RunState::Finished) << i;
        EXPECT_EQ(record->pay, writtenResult(i).pay) << i;
        EXPECT_EQ(record->answers, writtenResult(i).answers) << i;
    }
    // What was under way when the kill came is either not there, still open, or whole.
    for (int i = acknowledged + 1; i <= acknowledged + 2; ++i) {
        // A run in progress may be absent or open, but if its state says finished, its answers
        // must all be there: the state may not get ahead of the data.
        const auto record = store.run(writtenId(i));
        if (!record || record->state == RunState::Open) continue;
        EXPECT_EQ(record->state, RunState::Finished) << i;
        EXPECT_EQ(record->answers, writtenResult(i).answers) << i;
    }
    // The third run after the last report cannot have been started, which confirms that the two
    // allowed above are enough.
    EXPECT_FALSE(store.run(writtenId(acknowledged + 3)));
    server::store::SqliteSession session(database);
    // SQLite answers this check with the single row "ok" when it finds no damage.
    auto check = session.query("PRAGMA integrity_check", {});
    ASSERT_TRUE(check->next());
    EXPECT_EQ(check->text(0), "ok");
}

TEST(SqliteStore, TheFileIsKeptInWriteAheadLogMode) {
    ScratchDirectory scratch;
    const std::string database = (scratch.path() / "runs.db").string();
    server::store::SqliteRunStore store(database);
    // A write, so that the log file comes into being. The store has to stay open for the next
    // check, as SQLite normally removes the log when the last connection closes.
    store.dailySeed("2024-05-01", 1);
    EXPECT_TRUE(std::filesystem::exists(database + "-wal"));
    server::store::SqliteSession session(database);
    auto mode = session.query("PRAGMA journal_mode", {});
    ASSERT_TRUE(mode->next());
    EXPECT_EQ(mode->text(0), "wal");
}

TEST(SqliteStore, AFileThatCannotBeOpenedIsAStoreError) {
    ScratchDirectory scratch;
    // SQLite creates a missing file but not a missing directory, so this path cannot be opened.
    EXPECT_THROW(server::store::SqliteRunStore((scratch.path() / "missing" / "runs.db").string()), StoreError);
}

}  // namespace
}  // namespace tsubahaki::testing
