#include "ranking/ranking_look.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ranking/ranking_file.h"
#include "ranking_lock_holder.h"
#include "ranking_test_files.h"

namespace tsubahaki::ranking {
namespace {

using namespace std::chrono_literals;
using testing::readWholeFile;
using testing::recordBytes;
using testing::tableBytes;
using testing::TempDirectory;
using testing::writeWholeFile;
using testing::zeros;

const std::string FIVE = recordBytes("abc", 900) + recordBytes("\x82\xc2\x82\xce", 800) + recordBytes("x", -5) +
                         recordBytes(std::string("a\0tail", 6), 100) + recordBytes("", 0);

TEST(RankingLookTest, TheTableIsTheFilesFirst120BytesAndTheFileIsLeftAsItWas) {
    struct Case {
        const char* what;
        std::string contents;
    };
    const Case cases[] = {
        {"a whole table", FIVE},
        {"an empty file", ""},
        {"50 bytes: place 3 cut after two name bytes", FIVE.substr(0, 50)},
        {"200 bytes: what follows the table is not the table's", FIVE + std::string(80, '\x7f')},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        const std::string path = dir.file("quelp.dat");
        writeWholeFile(path, c.contents);
        testing::backdate(path);
        const std::optional<timespec> before = testing::modificationTime(path);
        std::optional<RankingFile> file = openRankingFile(path, RankingAccess::Look);
        ASSERT_TRUE(file) << c.what;
        const std::optional<RankingTable> table = lookAtRanking(*file);
        ASSERT_TRUE(table) << c.what;
        std::string expected = c.contents.substr(0, RANKING_FILE_SIZE);
        expected += zeros(RANKING_FILE_SIZE - expected.size());
        EXPECT_EQ(tableBytes(*table), expected) << c.what;
        EXPECT_TRUE(file->isOpen()) << "the caller closes it: " << c.what;
        file->close();
        EXPECT_EQ(readWholeFile(path), c.contents) << c.what;
        EXPECT_TRUE(testing::sameTime(testing::modificationTime(path), before)) << "nothing written: " << c.what;
    }
}

// Another run holding the lock is writing its table: the look waits for it, and shows the table
// that run wrote, not the one it was writing over.
TEST(RankingLookTest, ATableAnotherRunIsWritingIsShownOnceItIsWritten) {
    TempDirectory dir;
    const std::string path = dir.file("quelp.dat");
    writeWholeFile(path, zeros(RANKING_FILE_SIZE));
    testing::Pipe ready;
    const pid_t writer = testing::startChild([&] {
        ready.closeReading();
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct flock whole = testing::region(F_WRLCK, 0, RANKING_FILE_SIZE);
        if (fd < 0 || ::fcntl(fd, F_SETLKW, &whole) != 0) return 1;
        ready.send();
        std::this_thread::sleep_for(200ms);  // the look has started meanwhile: it must wait
        const ssize_t written = ::pwrite(fd, FIVE.data(), FIVE.size(), 0);
        return written == static_cast<ssize_t>(FIVE.size()) ? 0 : 1;  // the lock ends with the process
    });
    ready.closeWriting();
    ASSERT_TRUE(ready.receive()) << "the writer could not take the lock";
    std::optional<RankingFile> file = openRankingFile(path, RankingAccess::Look);
    ASSERT_TRUE(file);
    const std::optional<RankingTable> table = lookAtRanking(*file, 60s);
    EXPECT_EQ(testing::exitStatusOf(writer), 0) << "the writer failed";
    ASSERT_TRUE(table);
    EXPECT_EQ(tableBytes(*table), FIVE);
}

}  // namespace
}  // namespace tsubahaki::ranking
