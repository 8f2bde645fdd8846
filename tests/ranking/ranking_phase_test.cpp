#include "ranking/ranking_phase.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "ranking_phase_texts.h"
#include "ranking_test_files.h"
#include "support/not_regular_files.h"
#include "text/text_codec.h"

namespace tsubahaki::ranking {
namespace {

using testing::readWholeFile;
using testing::recordBytes;
using testing::TempDirectory;
using testing::writeWholeFile;
using testing::zeros;
using namespace testing::texts;

const std::string TABLE_HEAD =
    "==============================\n"
    "順位|名前　　　　　　　|給料\n"
    "------------------------------\n";
const std::string TABLE_RULE = "==============================\n";
const std::string EMPTY_ROWS_FROM_2 =
    "   2|                  |     0\n"
    "   3|                  |     0\n"
    "   4|                  |     0\n"
    "   5|                  |     0\n";

// One ranking phase in a fresh directory, on string streams, noting the terminal mode switches.
struct Phase {
    explicit Phase(const std::string& typed, StreamNameInput::Converter toCp932 = {})
        : in(typed), names(*this, std::move(toCp932)) {
        io.path = dir.file("quelp.dat");
    }
    RankingOutcome run(std::int32_t rankValue) { return updateRanking(rankValue, io); }
    std::string shown() const { return text::cp932ToUtf8(out.str()); }
    std::optional<std::string> file() const { return readWholeFile(io.path); }

    TempDirectory dir;
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in;
    std::vector<std::string> switches;
    // Notes the terminal mode switches around the typing, with what was shown by then.
    struct Names : StreamNameInput {
        Names(Phase& p, Converter toCp932) : StreamNameInput(p.in, std::move(toCp932)), phase(p) {}
        void beginTyping() override { phase.switches.push_back("line mode after: " + phase.shown()); }
        void endTyping() override { phase.switches.push_back("key mode after: " + phase.shown()); }
        Phase& phase;
    } names;
    RankingIo io{out, err, names};
};

TEST(RankingPhaseTest, AMissingFileAndPay100GiveTheNewEntryPlace1) {
    Phase phase("abc\nrest");
    EXPECT_EQ(phase.run(100), RankingOutcome::Kept);
    const std::string beforeTable = OPENING_LINE + rankedAt(1) + ENTER_DATA;
    EXPECT_EQ(phase.shown(), beforeTable + PROMPT + TABLE_HEAD + "   1|               abc|   100\n" +
                                 EMPTY_ROWS_FROM_2 + TABLE_RULE);
    EXPECT_EQ(phase.file(), std::string("abc") + zeros(17) + std::string("\x64\x00\x00\x00", 4) + zeros(96));
    EXPECT_EQ(phase.switches, (std::vector<std::string>{"line mode after: " + beforeTable,
                                                        "key mode after: " + beforeTable + PROMPT}));
    EXPECT_EQ(phase.err.str(), "");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(phase.in), {}), "\nrest");
}

TEST(RankingPhaseTest, AMissingFileAndPay99RankNothingAndSaveZeros) {
    Phase phase("abc\n");
    EXPECT_EQ(phase.run(99), RankingOutcome::Kept);
    EXPECT_EQ(phase.shown(), OPENING_LINE + NOT_RANKED + TABLE_HEAD + "   1|                  |     0\n" +
                                 EMPTY_ROWS_FROM_2 + TABLE_RULE);
    EXPECT_EQ(phase.file(), zeros(RANKING_FILE_SIZE)) << "a new file is made whole";
    EXPECT_TRUE(phase.switches.empty()) << "the terminal stays in key mode";
    EXPECT_EQ(phase.in.peek(), 'a') << "nothing read";
}

TEST(RankingPhaseTest, TheRankedMessageNamesPlaces1To5) {
    const std::string five = recordBytes("A", 900) + recordBytes("B", 800) + recordBytes("C", 700) +
                             recordBytes("D", 600) + recordBytes("E", 500);
    const std::int32_t results[] = {1000, 850, 750, 650, 550};
    for (int place = 1; place <= 5; ++place) {
        Phase phase("new\n");
        writeWholeFile(phase.io.path, five);
        EXPECT_EQ(phase.run(results[place - 1]), RankingOutcome::Kept);
        EXPECT_EQ(phase.shown().substr(0, OPENING_LINE.size() + rankedAt(place).size()),
                  OPENING_LINE + rankedAt(place));
        const std::string saved = phase.file().value_or("");
        EXPECT_EQ(saved.substr(static_cast<std::size_t>(place - 1) * RECORD_SIZE, RECORD_SIZE),
                  recordBytes("new", results[place - 1]));
    }
}

TEST(RankingPhaseTest, ANameTypedInUtf8IsStoredInCodePage932) {
    Phase phase("あいうえおかきく\nあいうえおかき\n", text::utf8ToCp932);
    writeWholeFile(phase.io.path, recordBytes("top", 900) + recordBytes("two", 800));
    EXPECT_EQ(phase.run(700), RankingOutcome::Kept);
    EXPECT_EQ(phase.shown(), OPENING_LINE + rankedAt(3) + ENTER_DATA + PROMPT + "半角15字以内で入力して下さい。\n" +
                                 PROMPT + TABLE_HEAD +
                                 "   1|               top|   900\n"
                                 "   2|               two|   800\n"
                                 "   3|    あいうえおかき|   700\n"
                                 "   4|                  |     0\n"
                                 "   5|                  |     0\n" +
                                 TABLE_RULE);
    EXPECT_EQ(phase.file(), recordBytes("top", 900) + recordBytes("two", 800) +
                                recordBytes(text::utf8ToCp932("あいうえおかき"), 700) + zeros(RECORD_SIZE * 2));
}

TEST(RankingPhaseTest, EndOfInputLeavesTheNewEntryNamelessOverAFieldWithoutNul) {
    Phase phase("");
    const std::string longName(NAME_FIELD_SIZE, 'X');
    writeWholeFile(phase.io.path, recordBytes(longName, 500));
    EXPECT_EQ(phase.run(600), RankingOutcome::Kept);
    EXPECT_EQ(phase.shown(), OPENING_LINE + rankedAt(1) + ENTER_DATA + PROMPT + TABLE_HEAD +
                                 "   1|                  |   600\n"
                                 "   2|XXXXXXXXXXXXXXXXXXXX|   500\n"
                                 "   3|                  |     0\n"
                                 "   4|                  |     0\n"
                                 "   5|                  |     0\n" +
                                 TABLE_RULE);
    EXPECT_EQ(phase.file(), recordBytes(zeros(1) + std::string(19, 'X'), 600) + recordBytes(longName, 500) +
                                zeros(RECORD_SIZE * 3));
}

TEST(RankingPhaseTest, ANameStoredOverAnEarlierOneKeepsTheEarlierTailInTheFile) {
    Phase phase("xy\n");
    const std::string oldField("abc\0TAILBYTES", 13);
    writeWholeFile(phase.io.path, recordBytes(oldField, 500));
    EXPECT_EQ(phase.run(600), RankingOutcome::Kept);
    EXPECT_EQ(phase.file(), recordBytes(std::string("xy\0\0TAILBYTES", 13), 600) + recordBytes(oldField, 500) +
                                zeros(RECORD_SIZE * 3));
}

TEST(RankingPhaseTest, AFileTheGameWroteComesBackByteForByteWhenNothingRanks) {
    Phase first("abc\n");
    ASSERT_EQ(first.run(300), RankingOutcome::Kept);
    first.in.clear();
    first.in.str("de\n");
    ASSERT_EQ(first.run(200), RankingOutcome::Kept);
    const std::optional<std::string> written = first.file();
    ASSERT_EQ(written.value_or("").size(), RANKING_FILE_SIZE);
    EXPECT_EQ(first.run(99), RankingOutcome::Kept);
    EXPECT_EQ(first.file(), written);
}

TEST(RankingPhaseTest, BytesFromOffset120OnSurviveThePhase) {
    Phase phase("abc\n");
    const std::string tail(80, '\xEE');
    writeWholeFile(phase.io.path, zeros(RANKING_FILE_SIZE) + tail);
    EXPECT_EQ(phase.run(100), RankingOutcome::Kept);
    EXPECT_EQ(phase.file(), recordBytes("abc", 100) + zeros(RECORD_SIZE * 4) + tail);
}

TEST(RankingPhaseTest, ControlBytesInStoredNamesArePrintedAsQuestionMarksAndKeptInTheFile) {
    Phase phase("");
    const std::string contents = recordBytes("\x1b]0;pwned\x07", 1000) + zeros(RECORD_SIZE * 4);
    writeWholeFile(phase.io.path, contents);
    EXPECT_EQ(phase.run(99), RankingOutcome::Kept);
    EXPECT_NE(phase.shown().find("   1|        ?]0;pwned?|  1000\n"), std::string::npos) << phase.shown();
    EXPECT_EQ(phase.out.str().find_first_of(std::string("\x1b\x07")), std::string::npos);
    EXPECT_EQ(phase.file(), contents);
}

TEST(RankingPhaseTest, ADirectoryNamedQuelpDatStopsThePhaseAfterTheMessage) {
    Phase phase("abc\n");
    ASSERT_TRUE(std::filesystem::create_directory(phase.io.path));
    EXPECT_EQ(phase.run(100), RankingOutcome::CannotOpen);
    EXPECT_EQ(phase.shown(), OPENING_LINE);
    EXPECT_EQ(text::cp932ToUtf8(phase.err.str()), "ファイルを開けないぞ．\n");
    EXPECT_TRUE(phase.switches.empty());
    EXPECT_EQ(phase.in.peek(), 'a');
    EXPECT_TRUE(std::filesystem::is_empty(phase.io.path));
}

TEST(RankingPhaseTest, TheOpeningLineIsOnTheConsoleBeforeTheMessage) {
    TempDirectory dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("quelp.dat")));
    std::stringbuf console;  // what the player sees, in order
    testing::FlushOnlyBuffer outBuffer(console);
    testing::FlushOnlyBuffer errBuffer(console);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    std::istringstream in;
    StreamNameInput names{in};
    RankingIo io{out, err, names};
    io.path = dir.file("quelp.dat");
    EXPECT_EQ(updateRanking(100, io), RankingOutcome::CannotOpen);
    EXPECT_EQ(text::cp932ToUtf8(console.str()), OPENING_LINE + "ファイルを開けないぞ．\n");
}

TEST(RankingPhaseTest, AFileThatIsNoRegularFileStopsThePhaseAfterTheMessage) {
    const std::vector<tsubahaki::testing::NotRegularFile> cases = tsubahaki::testing::notRegularFiles();
    for (const tsubahaki::testing::NotRegularFile& c : cases) {
        Phase phase("abc\n");
        c.make(phase.io.path);
        EXPECT_EQ(phase.run(100), RankingOutcome::CannotOpen) << c.what;
        EXPECT_EQ(phase.shown(), OPENING_LINE) << c.what;
        EXPECT_EQ(text::cp932ToUtf8(phase.err.str()), "ファイルを開けないぞ．\n") << c.what;
        EXPECT_EQ(phase.in.peek(), 'a') << "no name asked for: " << c.what;
    }
}

// What the player sees of a phase, standard output and standard error in the order they reach
// the console.
struct SeenPhase {
    explicit SeenPhase(const std::string& typed) : in(typed) { io.path = dir.file("quelp.dat"); }
    std::string seen() const { return text::cp932ToUtf8(console.str()); }

    TempDirectory dir;
    std::stringbuf console;
    testing::FlushOnlyBuffer outBuffer{console};
    testing::FlushOnlyBuffer errBuffer{console};
    std::ostream out{&outBuffer};
    std::ostream err{&errBuffer};
    std::istringstream in;
    StreamNameInput names{in};
    RankingIo io{out, err, names};
};

TEST(RankingPhaseTest, ATableTheFileCannotTakeIsPrintedThenSaidNotKeptOnce) {
    SeenPhase phase("abc\n");
    RankingOutcome outcome = RankingOutcome::Kept;
    {
        testing::FileSizeCap cap(RECORD_SIZE * 2);  // the table's first two records go in, then the disk is full
        ASSERT_TRUE(cap.capped());
        outcome = updateRanking(100, phase.io);
    }
    EXPECT_EQ(outcome, RankingOutcome::CannotKeep);
    EXPECT_EQ(phase.seen(), OPENING_LINE + rankedAt(1) + ENTER_DATA + PROMPT + TABLE_HEAD +
                                "   1|               abc|   100\n" + EMPTY_ROWS_FROM_2 + TABLE_RULE +
                                "ランキングを保存できないぞ．\n");
    EXPECT_EQ(readWholeFile(phase.io.path), "") << "no part of a table: the room was asked for first";
}

TEST(RankingPhaseTest, TheFileIsWrittenOnlyWhenItDoesNotHoldTheTableAlready) {
    const std::string five = recordBytes("A", 900) + recordBytes("B", 800) + recordBytes("C", 700) +
                             recordBytes("D", 600) + recordBytes("E", 500);
    const std::string sameFive = recordBytes("me", 500) + recordBytes("me", 500) + recordBytes("me", 500) +
                                 recordBytes("me", 500) + recordBytes("me", 500);
    struct Case {
        const char* what;
        std::string contents;
        std::int32_t rankValue;
        std::string typed;
    };
    const Case cases[] = {
        {"a result under 100", recordBytes("A", 900) + zeros(RECORD_SIZE * 4), 99, ""},
        {"a result under place 5", five, 499, ""},
        {"a longer file", five + "tail", 99, ""},
        {"a short file, written whole", five.substr(0, 50), 99, ""},
        {"a ranked result that leaves the table as it was", sameFive, 500, "me\n"},
    };
    for (const Case& c : cases) {
        Phase phase(c.typed);
        writeWholeFile(phase.io.path, c.contents);
        testing::backdate(phase.io.path);
        const std::optional<timespec> before = testing::modificationTime(phase.io.path);
        EXPECT_EQ(phase.run(c.rankValue), RankingOutcome::Kept) << c.what;
        const bool isShort = c.contents.size() < RANKING_FILE_SIZE;
        std::string whole = c.contents;
        if (isShort) whole.resize(RANKING_FILE_SIZE, '\0');
        EXPECT_EQ(phase.file(), whole) << c.what;
        EXPECT_EQ(testing::sameTime(testing::modificationTime(phase.io.path), before), !isShort)
            << "written only when it does not hold the table already: " << c.what;
    }
}

TEST(RankingPhaseTest, TheDefaultFileIsQuelpDatInTheCurrentDirectory) {
    TempDirectory dir;
    const int status = testing::exitStatusInChild([&] {
        if (::chdir(dir.path().c_str()) != 0) return 10;
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in("abc\n");
        StreamNameInput names{in};
    RankingIo io{out, err, names};
        return updateRanking(100, io) == RankingOutcome::Kept ? 0 : 11;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readWholeFile(dir.file("quelp.dat")), recordBytes("abc", 100) + zeros(RECORD_SIZE * 4));
}

// What an unprivileged player's run made of a ranking file it may not write.
enum RefusedRun { Refused = 0, CouldNotDropPrivileges = 20, Opened, WrongOutput, WrongMessage };

int refusedRunAsNobody(const std::string& path) {
    if (!testing::dropToNobody()) return CouldNotDropPrivileges;
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in("abc\n");
    StreamNameInput names{in};
    RankingIo io{out, err, names};
    io.path = path;
    if (updateRanking(100, io) != RankingOutcome::CannotOpen) return Opened;
    if (text::cp932ToUtf8(out.str()) != OPENING_LINE) return WrongOutput;
    if (text::cp932ToUtf8(err.str()) != "ファイルを開けないぞ．\n") return WrongMessage;
    return Refused;
}

TEST(RankingPhaseTest, AReadOnlyOrUncreatableFileStopsThePhaseForAnUnprivilegedPlayer) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    struct Case {
        const char* what;
        std::optional<std::string> contents;  // none: no file, in a directory the player cannot write
    };
    const Case cases[] = {{"read-only file", recordBytes("abc", 500)}, {"missing file", std::nullopt}};
    for (const Case& c : cases) {
        TempDirectory dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        const std::string path = dir.file("quelp.dat");
        if (c.contents) {
            writeWholeFile(path, *c.contents);
            ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        }
        EXPECT_EQ(testing::exitStatusInChild([&] { return refusedRunAsNobody(path); }), Refused) << c.what;
        EXPECT_EQ(readWholeFile(path), c.contents) << c.what;
    }
}

}  // namespace
}  // namespace tsubahaki::ranking
