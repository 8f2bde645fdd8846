#include "ranking/ranking_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>

#include "ranking_test_files.h"

namespace tsubahaki::ranking {
namespace {

using testing::readWholeFile;
using testing::recordBytes;
using testing::tableBytes;
using testing::TempDirectory;
using testing::writeWholeFile;
using testing::zeros;

// Distinct, mostly non-zero bytes, so every byte's place in the table shows.
std::string patternBytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i % 250 + 1);
    return bytes;
}

// The umask for one test, put back afterwards.
class UmaskForTest {
public:
    explicit UmaskForTest(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskForTest() { ::umask(old_); }

private:
    mode_t old_;
};

struct Opened {
    std::optional<RankingFile> file;
};

void openIn(Opened& opened, const std::string& path) { opened.file = openRankingFile(path); }

TEST(RankingFileTest, LoadsTheFirst120BytesWithMissingBytesAsZerosAndSavesWithoutTruncating) {
    struct Case {
        const char* what;
        std::optional<std::size_t> size;  // none: no file at all
    };
    const Case cases[] = {{"missing", std::nullopt}, {"empty", 0},  {"46 bytes", 46},   {"48 bytes", 48},
                          {"50 bytes", 50},          {"120 bytes", 120}, {"200 bytes", 200}};
    for (const Case& c : cases) {
        TempDirectory dir;
        const std::string path = dir.file("quelp.dat");
        const std::string before = c.size ? patternBytes(*c.size) : std::string();
        if (c.size) writeWholeFile(path, before);

        Opened opened;
        openIn(opened, path);
        ASSERT_TRUE(opened.file) << c.what;
        EXPECT_EQ(readWholeFile(path), before) << "opening changes nothing: " << c.what;
        const RankingTable table = loadRanking(*opened.file);
        const std::string loaded = before.size() < RANKING_FILE_SIZE
                                       ? before + zeros(RANKING_FILE_SIZE - before.size())
                                       : before.substr(0, RANKING_FILE_SIZE);
        EXPECT_EQ(tableBytes(table), loaded) << c.what;

        saveRanking(*opened.file, table);
        closeRankingFile(*opened.file);
        const std::string after = before.size() < RANKING_FILE_SIZE ? loaded : before;
        EXPECT_EQ(readWholeFile(path), after) << c.what;
    }
}

TEST(RankingFileTest, ShortFilesCutRecordsAtTheirEnd) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    const std::string first = recordBytes("one", 900);
    const std::string second = recordBytes("two", 0x1234);

    writeWholeFile(path, first + second.substr(0, 22));  // 46 bytes: place 2's pay gets two bytes
    Opened at46;
    openIn(at46, path);
    const RankingTable table46 = loadRanking(*at46.file);
    EXPECT_EQ(nameOf(table46[1]), "two");
    EXPECT_EQ(table46[1].pay, 0x1234);
    EXPECT_EQ(table46[2], RankingRecord{});

    writeWholeFile(path, first + second + "xy");  // 50 bytes: place 3 has the two bytes of its name
    Opened at50;
    openIn(at50, path);
    const RankingTable table50 = loadRanking(*at50.file);
    EXPECT_EQ(table50[0], testing::record("one", 900));
    EXPECT_EQ(table50[1], testing::record("two", 0x1234));
    EXPECT_EQ(table50[2], testing::record("xy", 0));
    EXPECT_EQ(table50[3], RankingRecord{});
    EXPECT_EQ(table50[4], RankingRecord{});
}

TEST(RankingFileTest, PayBytesFFFFFFFFLoadAsMinusOne) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    writeWholeFile(path, zeros(RECORD_SIZE * 2 - 4) + "\xFF\xFF\xFF\xFF");
    Opened opened;
    openIn(opened, path);
    EXPECT_EQ(loadRanking(*opened.file)[1].pay, -1);
}

TEST(RankingFileTest, SavingANewTableKeepsTheBytesAfterOffset120) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    const std::string tail = patternBytes(80);
    writeWholeFile(path, zeros(RANKING_FILE_SIZE) + tail);
    Opened opened;
    openIn(opened, path);
    RankingTable table = loadRanking(*opened.file);
    table[0] = testing::record("new", 4321);
    saveRanking(*opened.file, table);
    closeRankingFile(*opened.file);
    EXPECT_EQ(readWholeFile(path), recordBytes("new", 4321) + zeros(RANKING_FILE_SIZE - RECORD_SIZE) + tail);
}

TEST(RankingFileTest, BytesAfterANamesNulSurviveLoadingAndSaving) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    const std::string contents = recordBytes(std::string("ab\0old tail\x01\xFF", 13), 300) +
                                 recordBytes(std::string("\0\0\0zzz", 6), 200) + zeros(RECORD_SIZE * 3);
    writeWholeFile(path, contents);
    Opened opened;
    openIn(opened, path);
    saveRanking(*opened.file, loadRanking(*opened.file));
    closeRankingFile(*opened.file);
    EXPECT_EQ(readWholeFile(path), contents);
}

TEST(RankingFileTest, AMissingFileIsCreatedEmptyWith0666LessTheUmask) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    UmaskForTest mask(027);
    Opened opened;
    openIn(opened, path);
    ASSERT_TRUE(opened.file);
    struct stat made {};
    ASSERT_EQ(::stat(path.c_str(), &made), 0);
    EXPECT_TRUE(S_ISREG(made.st_mode));
    EXPECT_EQ(made.st_mode & 07777, 0640u);
    EXPECT_EQ(made.st_size, 0);
}

TEST(RankingFileTest, ADirectoryOfThatNameCannotBeOpened) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    ASSERT_TRUE(std::filesystem::create_directory(path));
    Opened opened;
    openIn(opened, path);
    EXPECT_FALSE(opened.file);
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

TEST(RankingFileTest, ReadingPastTheEndGivesWhatTheFileHasAndFailsNothing) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    writeWholeFile(path, "0123456789");
    std::optional<RankingFile> file = RankingFile::open(path);
    ASSERT_TRUE(file);
    std::array<unsigned char, 12> bytes{};
    bytes.fill('.');
    EXPECT_EQ(file->readAt(4, bytes), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "456789......");
    EXPECT_FALSE(file->failed());
    const std::array<unsigned char, 2> written = {'A', 'B'};
    file->writeAt(12, written);
    EXPECT_EQ(readWholeFile(path), std::string("0123456789\0\0AB", 14)) << "a short file is still written";
}

// What may stand at the ranking file's path, made there.
void regular(const std::string& path) { writeWholeFile(path, "table"); }
void linkToRegular(const std::string& path) {
    writeWholeFile(path + ".other", "table");
    std::filesystem::create_symlink(path + ".other", path);
}
void linkToMissing(const std::string& path) { std::filesystem::create_symlink(path + ".new", path); }
void directory(const std::string& path) { std::filesystem::create_directory(path); }

TEST(RankingFileTest, OnlyARegularFileOrALinkToOneIsOpened) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        bool opens;
    };
    const auto fifo = [](const std::string& path) { ::mkfifo(path.c_str(), 0666); };
    const auto linkToFull = [](const std::string& path) { std::filesystem::create_symlink("/dev/full", path); };
    const auto linkToNull = [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); };
    const Case cases[] = {
        {"a regular file", regular, true},
        {"a link to a regular file: players may share a table", linkToRegular, true},
        {"a link to a missing file, which is created", linkToMissing, true},
        {"a FIFO, which would swallow the table", fifo, false},
        {"a link to /dev/full, which takes no byte", linkToFull, false},
        {"a link to /dev/null, which keeps no byte", linkToNull, false},
        {"a directory", directory, false},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        const std::string path = dir.file("quelp.dat");
        c.make(path);
        Opened opened;
        openIn(opened, path);
        EXPECT_EQ(opened.file.has_value(), c.opens) << c.what;
        if (!opened.file) continue;
        struct stat status {};
        ASSERT_EQ(::fstat(opened.file->descriptor(), &status), 0) << c.what;
        EXPECT_TRUE(S_ISREG(status.st_mode)) << c.what;
        EXPECT_EQ(::fcntl(opened.file->descriptor(), F_GETFL) & O_NONBLOCK, 0) << "reads and writes wait: " << c.what;
        EXPECT_NE(::fcntl(opened.file->descriptor(), F_GETFD) & FD_CLOEXEC, 0) << "no program started inherits it";
    }
}

TEST(RankingFileTest, AFailedWriteStopsLaterReadsAndWritesForTheRestOfTheRun) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    writeWholeFile(path, "0123456789");
    std::optional<RankingFile> file = RankingFile::open(path);
    ASSERT_TRUE(file);
    const std::array<unsigned char, 20> tooMuch = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                                                   'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T'};
    const std::array<unsigned char, 2> written = {'x', 'y'};
    std::array<unsigned char, 4> bytes{};
    {
        testing::FileSizeCap cap(30);  // the write at offset 20 gets 10 bytes in, then fails
        ASSERT_TRUE(cap.capped());
        file->writeAt(20, tooMuch);
        EXPECT_TRUE(file->failed());
        EXPECT_EQ(file->readAt(0, bytes), 0u) << "nothing read while failed";
        file->writeAt(0, written);
    }
    file->writeAt(4, written);
    file->sync();
    EXPECT_TRUE(file->failed()) << "the file is never opened again: it stays failed";
    EXPECT_EQ(file->readAt(0, bytes), 0u);
    EXPECT_EQ(readWholeFile(path), std::string("0123456789") + zeros(10) + "ABCDEFGHIJ")
        << "nothing written once failed, with the disk's room back or not";
}

TEST(RankingFileTest, ClosingTwiceDoesNothing) {
    TempDirectory dir;
    Opened opened;
    openIn(opened, dir.file("quelp.dat"));
    ASSERT_TRUE(opened.file);
    closeRankingFile(*opened.file);
    closeRankingFile(*opened.file);
    EXPECT_FALSE(opened.file->isOpen());
    EXPECT_EQ(opened.file->descriptor(), -1);
}

// The shared table of a setgid install, opened with a group right the program gives up next: it
// must be there already and be the file itself, not a link, so the right reaches it alone.
TEST(RankingFileTest, TheSharedTableOpensOnlyAsTheRegularFileItselfAndIsNeverMade) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        bool opens;
    };
    const Case cases[] = {
        {"the table", regular, true},
        {"no file: a file made now would belong to the player", [](const std::string&) {}, false},
        {"a link to another file the group may write", linkToRegular, false},
        {"a link to a missing file", linkToMissing, false},
        {"a directory", directory, false},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        const std::string path = dir.file("quelp.dat");
        c.make(path);
        const auto before = std::filesystem::directory_iterator(dir.path());
        const std::size_t entries = static_cast<std::size_t>(std::distance(before, {}));
        const std::optional<RankingFile> file = openRankingFile(path, RankingAccess::SharedGroup);
        EXPECT_EQ(file.has_value(), c.opens) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {})), entries)
            << "nothing made: " << c.what;
        if (c.opens) {
            EXPECT_NE(::fcntl(file->descriptor(), F_GETFD) & FD_CLOEXEC, 0) << "no program started inherits it";
            EXPECT_EQ(::fcntl(file->descriptor(), F_GETFL) & O_ACCMODE, O_RDWR);
        }
    }
}

// Looking at the table makes nothing: a file that is not there is told apart from one refused.
TEST(RankingFileTest, LookingOpensWhatARunWouldAndMakesNothing) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        bool opens;
        bool missing;
    };
    const auto fifo = [](const std::string& path) { ::mkfifo(path.c_str(), 0666); };
    const auto nothing = [](const std::string&) {};
    const Case cases[] = {
        {"a regular file", regular, true, false},
        {"a link to a regular file", linkToRegular, true, false},
        {"no file", nothing, false, true},
        {"a link to a missing file", linkToMissing, false, true},
        {"a directory", directory, false, false},
        {"a FIFO", fifo, false, false},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        const std::string path = dir.file("quelp.dat");
        c.make(path);
        const auto entries = [&] { return std::distance(std::filesystem::directory_iterator(dir.path()), {}); };
        const auto before = entries();
        bool missing = !c.missing;
        const std::optional<RankingFile> file = openRankingFile(path, RankingAccess::Look, missing);
        EXPECT_EQ(file.has_value(), c.opens) << c.what;
        EXPECT_EQ(missing, c.missing) << c.what;
        EXPECT_EQ(entries(), before) << "nothing made: " << c.what;
        EXPECT_FALSE(std::filesystem::exists(path + ".new")) << "no link followed to a new file: " << c.what;
        if (file) {
            EXPECT_EQ(::fcntl(file->descriptor(), F_GETFL) & O_ACCMODE, O_RDWR) << "to take a run's lock";
        }
    }
}

}  // namespace
}  // namespace tsubahaki::ranking
