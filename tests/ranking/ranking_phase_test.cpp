#include "ranking/ranking_phase.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "phase_on_file.h"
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
    }
    RankingOutcome run(std::int32_t rankValue) { return testing::updateRankingAt(path, rankValue, io); }
    std::string shown() const { return text::cp932ToUtf8(out.str()); }
    std::optional<std::string> file() const { return readWholeFile(path); }

    TempDirectory dir;
    std::string path = dir.file("quelp.dat");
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
        writeWholeFile(phase.path, five);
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
    writeWholeFile(phase.path, recordBytes("top", 900) + recordBytes("two", 800));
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
    writeWholeFile(phase.path, recordBytes(longName, 500));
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
    writeWholeFile(phase.path, recordBytes(oldField, 500));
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
    writeWholeFile(phase.path, zeros(RANKING_FILE_SIZE) + tail);
    EXPECT_EQ(phase.run(100), RankingOutcome::Kept);
    EXPECT_EQ(phase.file(), recordBytes("abc", 100) + zeros(RECORD_SIZE * 4) + tail);
}

TEST(RankingPhaseTest, ControlBytesInStoredNamesArePrintedAsQuestionMarksAndKeptInTheFile) {
    Phase phase("");
    const std::string contents = recordBytes("\x1b]0;pwned\x07", 1000) + zeros(RECORD_SIZE * 4);
    writeWholeFile(phase.path, contents);
    EXPECT_EQ(phase.run(99), RankingOutcome::Kept);
    EXPECT_NE(phase.shown().find("   1|        ?]0;pwned?|  1000\n"), std::string::npos) << phase.shown();
    EXPECT_EQ(phase.out.str().find_first_of(std::string("\x1b\x07")), std::string::npos);
    EXPECT_EQ(phase.file(), contents);
}

TEST(RankingPhaseTest, ARankingFileThatCannotBeOpenedIsToldWithTheOpeningLineFirst) {
    struct Case {
        const char* what;
        std::string name;  // code page 932, as the opening line shows it
        std::string line;
    };
    const Case cases[] = {
        {"the rules' file", std::string(rankingText(RankingText::RankingFileName)), OPENING_LINE},
        {"a path of the player's", text::utf8ToCp932("/srv/つば/quelp.dat"),
         "ファイル /srv/つば/quelp.dat を読み書き用に開きます．\n\n"},
    };
    for (const Case& c : cases) {
        std::stringbuf console;  // what the player sees, in order
        testing::FlushOnlyBuffer outBuffer(console);
        testing::FlushOnlyBuffer errBuffer(console);
        std::ostream out(&outBuffer);
        std::ostream err(&errBuffer);
        tellCannotOpen(c.name, out, err);
        EXPECT_EQ(text::cp932ToUtf8(console.str()), c.line + "ファイルを開けないぞ．\n") << c.what;
        EXPECT_EQ(outBuffer.pending, "") << "all of it on the console: " << c.what;
        EXPECT_EQ(errBuffer.pending, "") << c.what;
    }
}

TEST(RankingPhaseTest, TheOpeningLineNamesTheFileAsTheRunShowsIt) {
    Phase phase("");
    phase.io.fileName = text::utf8ToCp932("/var/games/つば/quelp.dat");
    EXPECT_EQ(phase.run(99), RankingOutcome::Kept);
    const std::string line = "ファイル /var/games/つば/quelp.dat を読み書き用に開きます．\n\n";
    EXPECT_TRUE(phase.shown().starts_with(line + NOT_RANKED)) << phase.shown();
}

// Another program puts something else in the file's place while the player types: the table
// still goes to the file the run opened at its start, through the same descriptor, never to
// what bears the name by then.
TEST(RankingPhaseTest, TheTableGoesToTheFileOpenedAtTheStartWhateverBearsItsNameLater) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> replace;
        std::optional<std::string> inItsPlace;  // what the name holds at the end; none: no regular file
    };
    const auto anotherFile = [](const std::string& path) { writeWholeFile(path, "another"); };
    const auto directory = [](const std::string& path) { std::filesystem::create_directory(path); };
    const Case cases[] = {{"another file", anotherFile, "another"}, {"a directory", directory, std::nullopt}};
    for (const Case& c : cases) {
        TempDirectory dir;
        const std::string path = dir.file("quelp.dat");
        const std::string moved = dir.file("moved.dat");
        writeWholeFile(path, recordBytes("old", 500));
        struct MovedWhileTyping : NameInput {
            std::optional<std::string> nextWord() override {
                std::filesystem::rename(path, moved);
                replace(path);
                return "me";
            }
            std::string path;
            std::string moved;
            std::function<void(const std::string&)> replace;
        } names;
        names.path = path;
        names.moved = moved;
        names.replace = c.replace;
        std::ostringstream out;
        std::ostringstream err;
        RankingIo io{out, err, names};
        EXPECT_EQ(testing::updateRankingAt(path, 600, io), RankingOutcome::Kept) << c.what;
        EXPECT_EQ(readWholeFile(moved), recordBytes("me", 600) + recordBytes("old", 500) + zeros(RECORD_SIZE * 3))
            << c.what;
        if (c.inItsPlace) EXPECT_EQ(readWholeFile(path), *c.inItsPlace) << c.what;
        else EXPECT_TRUE(std::filesystem::is_empty(path)) << c.what;
        EXPECT_EQ(err.str(), "") << c.what;
    }
}

// What the player sees of a phase, standard output and standard error in the order they reach
// the console.
struct SeenPhase {
    explicit SeenPhase(const std::string& typed) : in(typed) {}
    std::string seen() const { return text::cp932ToUtf8(console.str()); }

    TempDirectory dir;
    std::string path = dir.file("quelp.dat");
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
        outcome = testing::updateRankingAt(phase.path, 100, phase.io);
    }
    EXPECT_EQ(outcome, RankingOutcome::CannotKeep);
    EXPECT_EQ(phase.seen(), OPENING_LINE + rankedAt(1) + ENTER_DATA + PROMPT + TABLE_HEAD +
                                "   1|               abc|   100\n" + EMPTY_ROWS_FROM_2 + TABLE_RULE +
                                "ランキングを保存できないぞ．\n");
    EXPECT_EQ(readWholeFile(phase.path), "") << "no part of a table: the room was asked for first";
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
        writeWholeFile(phase.path, c.contents);
        testing::backdate(phase.path);
        const std::optional<timespec> before = testing::modificationTime(phase.path);
        EXPECT_EQ(phase.run(c.rankValue), RankingOutcome::Kept) << c.what;
        const bool isShort = c.contents.size() < RANKING_FILE_SIZE;
        std::string whole = c.contents;
        if (isShort) whole.resize(RANKING_FILE_SIZE, '\0');
        EXPECT_EQ(phase.file(), whole) << c.what;
        EXPECT_EQ(testing::sameTime(testing::modificationTime(phase.path), before), !isShort)
            << "written only when it does not hold the table already: " << c.what;
    }
}

// What an unprivileged player's run made of a ranking file it may not write.
enum RefusedRun { Refused = 0, CouldNotDropPrivileges = 20, Opened };

int refusedRunAsNobody(const std::string& path) {
    if (!testing::dropToNobody()) return CouldNotDropPrivileges;
    return openRankingFile(path) ? Opened : Refused;
}

TEST(RankingPhaseTest, AReadOnlyOrUncreatableFileCannotBeOpenedByAnUnprivilegedPlayer) {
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
