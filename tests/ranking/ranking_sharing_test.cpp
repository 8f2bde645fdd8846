// Several runs sharing one ranking file: each result that belongs in the best five is kept.

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "phase_on_file.h"
#include "ranking/ranking_file.h"
#include "ranking/ranking_phase.h"
#include "ranking/table_printer.h"
#include "ranking_lock_holder.h"
#include "ranking_phase_texts.h"
#include "ranking_test_files.h"
#include "text/text_codec.h"

namespace tsubahaki::ranking {
namespace {

using namespace std::chrono_literals;
using namespace testing::texts;
using testing::LockHolder;
using testing::lockedByAnother;
using testing::Pipe;
using testing::readWholeFile;
using testing::recordBytes;
using testing::TempDirectory;
using testing::writeWholeFile;
using testing::zeros;

// Enough that no lock is given up on a loaded machine: these tests are about sharing, not stuck holders.
constexpr std::chrono::milliseconds PATIENT = 60s;

// The table as the phase prints it from the file's contents.
std::string printedFrom(const std::string& path) {
    std::optional<RankingFile> file = openRankingFile(path);
    if (!file) return "no file at " + path;
    std::ostringstream printed;
    printRankingTable(loadRanking(*file), printed);
    return text::cp932ToUtf8(printed.str());
}

// Typing that takes so long that another run saves the given file contents meanwhile.
struct TypedWhileAnotherSaves : NameInput {
    std::optional<std::string> nextWord() override {
        lockedWhileTyping = lockedByAnother(path);
        writeWholeFile(path, savedMeanwhile);
        return name;
    }
    std::string path;
    std::string savedMeanwhile;
    std::string name;
    bool lockedWhileTyping = false;
};

TEST(RankingSharingTest, TheNamedResultGoesIntoTheTableAsItStandsOnceTheNameIsTyped) {
    const std::string tail = "bytes after the table";
    const std::string B_WITH_TAIL("B\0TAIL", 6);
    struct Case {
        const char* what;
        std::string before;
        std::string savedMeanwhile;
        std::int32_t rankValue;
        int firstPlace;
        std::string written;  // the file's first 120 bytes at the end
    };
    const Case cases[] = {
        {"another result above it moves it down, over the bytes behind the old name",
         recordBytes("A", 900) + recordBytes("B", 500),
         recordBytes("A", 900) + recordBytes("X", 800) + recordBytes(B_WITH_TAIL, 500), 600, 2,
         recordBytes("A", 900) + recordBytes("X", 800) + recordBytes(std::string("me\0AIL", 6), 600) +
             recordBytes(B_WITH_TAIL, 500) + zeros(RECORD_SIZE)},
        {"results above it push it out: it is not stored",
         recordBytes("A", 900) + recordBytes("B", 800) + recordBytes("C", 700) + recordBytes("D", 600) +
             recordBytes("E", 500),
         recordBytes("A", 900) + recordBytes("B", 800) + recordBytes("C", 700) + recordBytes("X", 650) +
             recordBytes("Y", 600),
         550, 5,
         recordBytes("A", 900) + recordBytes("B", 800) + recordBytes("C", 700) + recordBytes("X", 650) +
             recordBytes("Y", 600)},
        {"another result below it stays below it", recordBytes("A", 900), recordBytes("A", 900) + recordBytes("Y", 300),
         1000, 1, recordBytes("me", 1000) + recordBytes("A", 900) + recordBytes("Y", 300) + zeros(RECORD_SIZE * 2)},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        TypedWhileAnotherSaves names;
        names.path = dir.file("quelp.dat");
        names.savedMeanwhile = c.savedMeanwhile + zeros(RANKING_FILE_SIZE - c.savedMeanwhile.size()) + tail;
        names.name = "me";
        writeWholeFile(names.path, c.before);
        std::ostringstream out;
        std::ostringstream err;
        RankingIo io{out, err, names};
        io.lockWait = PATIENT;

        EXPECT_EQ(testing::updateRankingAt(names.path, c.rankValue, io), RankingOutcome::Kept) << c.what;
        EXPECT_EQ(readWholeFile(names.path), c.written + tail) << c.what;
        EXPECT_EQ(text::cp932ToUtf8(out.str()),
                  OPENING_LINE + rankedAt(c.firstPlace) + ENTER_DATA + PROMPT + printedFrom(names.path))
            << "the place as first found, then the table written: " << c.what;
        EXPECT_FALSE(names.lockedWhileTyping) << c.what;
    }
}

struct Player {
    std::string name;
    std::int32_t result;
    int firstPlace;  // in the table as it was before anyone typed
};

// Names that all come at once: each player waits at the prompt until every player has reached it.
struct TypedTogether : NameInput {
    TypedTogether(const Pipe& arrivedAt, const Pipe& goOn, std::string typed)
        : arrived(arrivedAt), go(goOn), name(std::move(typed)) {}
    std::optional<std::string> nextWord() override {
        arrived.send();
        go.awaitEnd();
        return name;
    }
    const Pipe& arrived;
    const Pipe& go;
    std::string name;
};

// One player's whole phase, in a process of its own: 0 when it reported its first place.
int playTogether(const Player& player, const std::string& path, const Pipe& arrived, const Pipe& go) {
    std::ostringstream out;
    std::ostringstream err;
    TypedTogether names(arrived, go, player.name);
    RankingIo io{out, err, names};
    io.lockWait = PATIENT;
    if (testing::updateRankingAt(path, player.result, io) != RankingOutcome::Kept) return 1;
    const std::string expected = OPENING_LINE + rankedAt(player.firstPlace) + ENTER_DATA + PROMPT;
    return text::cp932ToUtf8(out.str()).starts_with(expected) ? 0 : 2;
}

TEST(RankingSharingTest, PlayersNamingTheirResultsAtOnceKeepTheBestFiveOfAll) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    const std::string tail = "kept after the table";
    writeWholeFile(path, recordBytes("old900", 900) + recordBytes("old500", 500) + recordBytes("old300", 300) +
                             recordBytes("old150", 150) + recordBytes("old105", 105) + tail);
    const std::vector<Player> players = {
        {"newtop", 1000, 1}, {"new700", 700, 2}, {"new400", 400, 3}, {"new110", 110, 5}};

    Pipe arrived;
    Pipe go;
    std::vector<pid_t> children;
    for (const Player& player : players) {
        children.push_back(testing::startChild([&] {
            arrived.closeReading();
            go.closeWriting();
            return playTogether(player, path, arrived, go);
        }));
    }
    arrived.closeWriting();
    go.closeReading();
    std::size_t atThePrompt = 0;
    while (atThePrompt < players.size() && arrived.receive()) ++atThePrompt;
    EXPECT_EQ(atThePrompt, players.size()) << "every player read the table before anyone saved";
    go.closeWriting();  // everyone types now

    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(testing::exitStatusOf(children[i]), 0) << players[i].name;
    }
    // Names of one length, so that none leaves a tail behind another, whatever the order of saving.
    EXPECT_EQ(readWholeFile(path), recordBytes("newtop", 1000) + recordBytes("old900", 900) +
                                       recordBytes("new700", 700) + recordBytes("old500", 500) +
                                       recordBytes("new400", 400) + tail);
}

TEST(RankingSharingTest, ThePhaseGoesOnUnlockedWhileAnotherRunKeepsTheLock) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    writeWholeFile(path, recordBytes("old", 500));
    LockHolder holder(path);
    ASSERT_TRUE(holder.holding());
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream typed("abc\n");
    StreamNameInput names{typed};
    RankingIo io{out, err, names};
    io.lockWait = 100ms;

    EXPECT_EQ(testing::updateRankingAt(path, 600, io), RankingOutcome::Kept);
    EXPECT_EQ(readWholeFile(path), recordBytes("abc", 600) + recordBytes("old", 500) + zeros(RECORD_SIZE * 3));
    EXPECT_EQ(text::cp932ToUtf8(out.str()), OPENING_LINE + rankedAt(1) + ENTER_DATA + PROMPT + printedFrom(path));
    EXPECT_TRUE(lockedByAnother(path)) << "the holder kept the lock throughout";
}

// What the traced writer had done when it was killed.
struct KilledWriter {
    bool traced = true;
    bool wrote = false;
    bool lockedWhileWriting = false;
};

bool isWriteCall(std::uint64_t call) {
    return call == SYS_write || call == SYS_pwrite64 || call == SYS_writev || call == SYS_pwritev ||
           call == SYS_pwritev2;
}

bool isDescriptorOf(pid_t process, std::uint64_t fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    const std::string link = "/proc/" + std::to_string(process) + "/fd/" + std::to_string(fd);
    return ::stat(link.c_str(), &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Runs body in a child traced through its system calls and kills the child with SIGKILL the
// moment its first write to the file at path has returned, as a crash right after it would.
KilledWriter killRightAfterTheFirstWrite(const std::string& path, const std::function<int()>& body) {
    constexpr int NOT_TRACEABLE = 20;
    const pid_t child = testing::startChild([&] {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) return NOT_TRACEABLE;
        ::raise(SIGSTOP);
        return body();
    });
    KilledWriter seen;
    int status = 0;
    bool alive = ::waitpid(child, &status, 0) == child && WIFSTOPPED(status);
    if (!alive) {
        seen.traced = !(WIFEXITED(status) && WEXITSTATUS(status) == NOT_TRACEABLE);
        return seen;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int passOn = 0;  // a signal the child got, handed on to it
    bool inWrite = false;
    while (alive && !seen.wrote) {
        alive = ::ptrace(PTRACE_SYSCALL, child, nullptr, passOn) == 0 && ::waitpid(child, &status, 0) == child &&
                WIFSTOPPED(status);
        if (!alive) break;
        passOn = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
        if (passOn != 0) continue;
        __ptrace_syscall_info call{};
        ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call);
        if (call.op == PTRACE_SYSCALL_INFO_ENTRY) {
            inWrite = isWriteCall(call.entry.nr) && isDescriptorOf(child, call.entry.args[0], path);
            if (inWrite) seen.lockedWhileWriting = lockedByAnother(path);
        } else if (call.op == PTRACE_SYSCALL_INFO_EXIT) {
            seen.wrote = inWrite;
        }
    }
    if (alive) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    return seen;
}

TEST(RankingSharingTest, AWriterKilledRightAfterItsWriteLeavesAWholeTable) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    const std::string tail = "after the table";
    writeWholeFile(path, recordBytes("A", 900) + recordBytes("B", 800) + recordBytes("C", 700) + recordBytes("D", 600) +
                             recordBytes("E", 500) + tail);
    const KilledWriter killed = killRightAfterTheFirstWrite(path, [&] {
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream typed("me\n");
        StreamNameInput names{typed};
        RankingIo io{out, err, names};
        io.lockWait = PATIENT;
        return testing::updateRankingAt(path, 1000, io) == RankingOutcome::Kept ? 0 : 1;
    });
    if (!killed.traced) GTEST_SKIP() << "this system does not let a test trace its child";
    ASSERT_TRUE(killed.wrote);
    EXPECT_TRUE(killed.lockedWhileWriting);
    EXPECT_EQ(readWholeFile(path), recordBytes("me", 1000) + recordBytes("A", 900) + recordBytes("B", 800) +
                                       recordBytes("C", 700) + recordBytes("D", 600) + tail)
        << "every record moved down in the one write";
}

}  // namespace
}  // namespace tsubahaki::ranking
