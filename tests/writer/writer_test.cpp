#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "ranking/name_entry.h"
#include "ranking/ranking_file.h"
#include "ranking/ranking_phase.h"
#include "support/child_process.h"
#include "support/file_size_cap.h"
#include "support/scratch_directory.h"
#include "writer/table_request.h"
#include "writer/writer_process.h"
#include "writer/writer_store.h"

namespace tsubahaki::writer {
namespace {

using namespace std::chrono_literals;

ranking::RankingRecord record(std::string_view name, std::int32_t pay) {
    ranking::RankingRecord made;
    name.copy(made.name.data(), made.name.size());
    made.pay = pay;
    return made;
}

std::string bytesOf(const ranking::RankingTable& table) {
    const ranking::TableBytes bytes = ranking::encodeTable(table);
    return {bytes.begin(), bytes.end()};
}

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const std::string OLD = bytesOf({record("old", 500)});
const std::string NEW = bytesOf({record("new", 900), record("old", 500)});

// A writer started over the file at path, as the game starts it; the game's copy is closed.
std::optional<TableWriter> startOver(const std::string& path) {
    std::optional<ranking::RankingFile> file = ranking::RankingFile::open(path);
    if (!file) return std::nullopt;
    std::string error;
    std::optional<TableWriter> writer = startTableWriter(*file, error);
    EXPECT_TRUE(writer) << error;
    return writer;
}

// The ranking phase of a result of 900 named "new", through the writer.
struct Phase {
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream typed{"new\n"};
    ranking::StreamNameInput names{typed};
    ranking::RankingIo io{out, err, names};

    ranking::RankingOutcome run(ranking::RankingStore& store) { return ranking::updateRanking(900, store, io); }
};

bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// A soft file-size limit far below the table's 120 bytes is the writer's to raise: the table is
// written whole, and the writer ends once the game lets it go.
TEST(TableWriterTest, TheWriterKeepsTheWholeTableWhateverSoftFileSizeLimitItStartsWith) {
    testing::ScratchDirectory directory;
    writeFile("quelp.dat", OLD);
    for (const rlim_t limit : {1, 24, 60, 119}) {
        writeFile("quelp.dat", OLD);
        std::optional<TableWriter> started;
        {
            const testing::FileSizeCap cap(limit);
            ASSERT_TRUE(cap.capped());
            started = startOver("quelp.dat");
        }
        ASSERT_TRUE(started);
        const pid_t pid = started->pid;
        WriterRankingStore store(std::move(*started));
        Phase phase;
        EXPECT_EQ(phase.run(store), ranking::RankingOutcome::Kept) << limit << phase.err.str();
        EXPECT_EQ(fileBytes("quelp.dat"), NEW) << limit;
        EXPECT_TRUE(gone(pid)) << "ended and reaped once the phase closed the store: " << limit;
    }
}

// A hard limit under 120 bytes cannot be raised: the writer writes nothing and the phase says the
// table was not kept. Lowering a hard limit cannot be undone, so each is tried in a child.
TEST(TableWriterTest, AHardFileSizeLimitUnderTheTableWritesNothingAndIsSaidNotKept) {
    testing::ScratchDirectory directory;
    for (const rlim_t limit : {1, 23, 24, 60, 119}) {
        writeFile("quelp.dat", OLD);
        const int status = testing::childStatus([limit] {
            const rlimit low{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &low) != 0) ::_exit(2);
            std::optional<TableWriter> started = startOver("quelp.dat");
            if (!started) ::_exit(3);
            WriterRankingStore store(std::move(*started));
            Phase phase;
            ::_exit(phase.run(store) == ranking::RankingOutcome::CannotKeep ? 0 : 4);
        });
        EXPECT_TRUE(testing::exitedWith(status, 0)) << limit << " " << status;
        EXPECT_EQ(fileBytes("quelp.dat"), OLD) << limit;
    }
}

// A writer that dies, or is stopped, before the save: the phase ends without hanging, says the
// table was not kept, and the file is as it was.
TEST(TableWriterTest, AWriterThatDiesOrStopsFailsTheSaveAndLeavesTheFileAsItWas) {
    testing::ScratchDirectory directory;
    for (const int signal : {SIGKILL, SIGTERM, SIGSTOP}) {
        writeFile("quelp.dat", OLD);
        std::optional<TableWriter> started = startOver("quelp.dat");
        ASSERT_TRUE(started);
        const pid_t pid = started->pid;
        ASSERT_EQ(::kill(pid, signal), 0);
        WriterRankingStore store(std::move(*started), 200ms);
        Phase phase;
        phase.io.lockWait = 0ms;
        EXPECT_EQ(phase.run(store), ranking::RankingOutcome::CannotKeep) << signal;
        EXPECT_EQ(fileBytes("quelp.dat"), OLD) << signal;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

Reply ask(int socket, const Request& request) {
    const RequestBytes bytes = encodeRequest(request);
    EXPECT_EQ(::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    ReplyBytes reply{};
    EXPECT_EQ(::recv(socket, reply.data(), reply.size(), 0), static_cast<ssize_t>(reply.size()));
    return decodeReply(reply).value_or(Reply{});
}

// Any 24 bytes form a record (a table written by other means may hold a name that fills its field,
// or a pay below zero), so the writer puts a whole table down byte for byte as the game asks; but
// anything that is no request ends the writer. Ctrl+C never reaches it: it has a session of its
// own, and ignores the signal sent by hand.
TEST(TableWriterTest, TheWriterWritesEveryWholeTableAndAnythingElseEndsIt) {
    testing::ScratchDirectory directory;
    writeFile("quelp.dat", OLD);
    std::optional<TableWriter> started = startOver("quelp.dat");
    ASSERT_TRUE(started);
    const int socket = started->socket.get();
    const pid_t pid = started->pid;
    EXPECT_TRUE(ask(socket, {RequestKind::Read, 0, {}}).done) << "an answer: the writer is ready";
    EXPECT_EQ(::getsid(pid), pid);
    ASSERT_EQ(::kill(pid, SIGINT), 0);

    ranking::RankingRecord unended = record("a", 100);
    unended.name.fill('x');
    const ranking::RankingTable odd{unended, record("b", -100)};
    EXPECT_TRUE(ask(socket, {RequestKind::Write, 0, ranking::encodeTable(odd)}).done);
    const Reply read = ask(socket, {RequestKind::Read, 0, {}});
    EXPECT_TRUE(read.done) << "still there after SIGINT";
    EXPECT_EQ(read.length, 120);
    EXPECT_EQ(std::string(read.table.begin(), read.table.end()), bytesOf(odd));
    EXPECT_EQ(fileBytes("quelp.dat"), bytesOf(odd));

    const std::array<unsigned char, 3> stray{1, 2, 3};
    ASSERT_EQ(::send(socket, stray.data(), stray.size(), MSG_NOSIGNAL), 3);
    std::array<unsigned char, REPLY_SIZE> nothing{};
    EXPECT_EQ(::recv(socket, nothing.data(), nothing.size(), 0), 0) << "the writer ends its end";
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace tsubahaki::writer
