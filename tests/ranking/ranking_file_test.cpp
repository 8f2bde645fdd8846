#include "ranking/ranking_storage.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <sstream>

#include "console/text_codec.h"
#include "ranking_test_files.h"

namespace tsubahaki::ranking {
namespace {

using testing::readWholeFile;
using testing::recordBytes;
using testing::TempDirectory;
using testing::writeWholeFile;
using testing::zeros;

const std::string OPENING_LINE = "ファイル quelp.dat を読み書き用に開きます．\n\n";

// Distinct, mostly non-zero bytes, so every byte's place in the table shows.
std::string patternBytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i % 250 + 1);
    return bytes;
}

std::string tableBytes(const RankingTable& table) {
    std::string bytes;
    for (const RankingRecord& made : table) {
        const RecordBytes encoded = encodeRecord(made);
        bytes.append(encoded.begin(), encoded.end());
    }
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
    std::ostringstream out;
    std::ostringstream err;
    std::optional<RankingFile> file;
};

void openIn(Opened& opened, const std::string& path) { opened.file = openRankingFile(path, opened.out, opened.err); }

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
        EXPECT_EQ(console::cp932ToUtf8(opened.out.str()), OPENING_LINE) << c.what;
        EXPECT_EQ(opened.err.str(), "") << c.what;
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
    EXPECT_EQ(console::cp932ToUtf8(opened.out.str()), OPENING_LINE);
    EXPECT_EQ(console::cp932ToUtf8(opened.err.str()), "ファイルを開けないぞ．\n");
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

TEST(RankingFileTest, ReadingPastTheEndGivesWhatTheFileHasAndFailsNothing) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    writeWholeFile(path, "0123456789");
    RankingFile file(path);
    ASSERT_TRUE(file.open());
    std::array<unsigned char, 12> bytes{};
    bytes.fill('.');
    EXPECT_EQ(file.readAt(4, bytes), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "456789......");
    EXPECT_FALSE(file.failed());
    const std::array<unsigned char, 2> written = {'A', 'B'};
    file.writeAt(12, written);
    EXPECT_EQ(readWholeFile(path), std::string("0123456789\0\0AB", 14)) << "a short file is still written";
}

TEST(RankingFileTest, AFailedReadStopsLaterReadsAndWritesUntilTheNextOpen) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);  // opens for reading and writing, but cannot be read by offset
    RankingFile file(path);
    ASSERT_TRUE(file.open());
    std::array<unsigned char, RECORD_SIZE> bytes{};
    EXPECT_EQ(file.readAt(0, bytes), 0u);
    EXPECT_TRUE(file.failed());

    file.close();
    std::filesystem::remove(path);
    writeWholeFile(path, "0123456789");
    const std::array<unsigned char, 2> written = {'A', 'B'};
    file.writeAt(0, written);
    EXPECT_EQ(readWholeFile(path), "0123456789") << "nothing written while failed";

    ASSERT_TRUE(file.open());
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(file.readAt(0, bytes), 10u);
    file.writeAt(4, written);
    EXPECT_EQ(readWholeFile(path), "0123AB6789");
}

TEST(RankingFileTest, AFailedWriteStopsTheWritesAfterIt) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    std::filesystem::create_symlink("/dev/full", path);
    RankingFile file(path);
    ASSERT_TRUE(file.open());
    const std::array<unsigned char, 2> written = {'A', 'B'};
    file.writeAt(0, written);
    EXPECT_TRUE(file.failed());
}

TEST(RankingFileTest, ASecondOpenThatFailsWritesNothing) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    writeWholeFile(path, "kept");
    Opened opened;
    openIn(opened, path);
    ASSERT_TRUE(opened.file);
    const RankingTable table = loadRanking(*opened.file);
    // Someone puts a directory in the file's place while the player types.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    reopenRankingFile(*opened.file);
    saveRanking(*opened.file, table);
    EXPECT_TRUE(opened.file->failed());
    closeRankingFile(*opened.file);
    EXPECT_TRUE(std::filesystem::is_empty(path));
    EXPECT_EQ(opened.err.str(), "") << "absorbed without a message";
}

TEST(RankingFileTest, ClosingTwiceAndClosingAFileNeverOpenedDoNothing) {
    TempDirectory dir;
    RankingFile never(dir.file("quelp.dat"));
    closeRankingFile(never);
    EXPECT_FALSE(never.isOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.file("quelp.dat")));

    Opened opened;
    openIn(opened, dir.file("quelp.dat"));
    closeRankingFile(*opened.file);
    closeRankingFile(*opened.file);
    EXPECT_FALSE(opened.file->isOpen());
}

}  // namespace
}  // namespace tsubahaki::ranking
