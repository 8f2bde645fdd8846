#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <utility>

#include "io/file_descriptor.h"
#include "ranking/ranking_record.h"

namespace tsubahaki::ranking {

// Whose rights the ranking file is opened with.
enum class RankingAccess {
    // The player's own: a missing file is made (0666 less the umask), and a symbolic link to a
    // regular file is followed, so players may share a table through links.
    Own,
    // The player's own, only to show the table: as Own, but a missing file is not made, since
    // there is nothing in it to show. Still opened for writing too, so that it takes the lock runs
    // take, and is refused where a run would be.
    Look,
    // A group right a setgid install holds only to open its shared table, and drops right after.
    // The table must be there already: a file made now would belong to whoever played first, who
    // could then rewrite it or shut the others out. And the path's last part must be no link, so
    // that the right reaches that one file only.
    SharedGroup,
};

// The ranking file while it is open: one descriptor, read and written by byte offset, and one
// failure flag. The descriptor opened at the start is the one every read, lock and write uses
// until the run ends: a setgid install could not open the file again once it has given up its
// group. Once a read or a write has failed, reads and writes do nothing for the rest of the run.
// Reaching the end of the file is not a failure: a short file is read and then written whole
// under one lock.
class RankingFile {
public:
    // Opens path for reading and writing as access allows; an existing file is never truncated,
    // and opening locks nothing. Anything but a regular file (a directory, a FIFO, a device), also
    // through a symbolic link, is refused. Nothing when it cannot be opened.
    static std::optional<RankingFile> open(const std::string& path, RankingAccess access = RankingAccess::Own);
    // The same, and when nothing is opened, whether that is because nothing is at path (missing:
    // nothing there, or a link to nothing) rather than something that is refused.
    static std::optional<RankingFile> open(const std::string& path, RankingAccess access, bool& missing);

    void close();

    bool isOpen() const { return fd_.isOpen(); }
    bool failed() const { return failed_; }
    // For locking; -1 while closed.
    int descriptor() const { return fd_.get(); }

    // Reads as many of bytes.size() bytes at offset as the file has, leaving the rest of bytes
    // as it was; an error (not the end of the file) fails the file.
    std::size_t readAt(off_t offset, std::span<unsigned char> bytes);
    // Writes all the bytes at offset, or fails the file.
    void writeAt(off_t offset, std::span<const unsigned char> bytes);
    // Puts what was written on the disk; failing here fails the file.
    void sync();
    // Takes room on the disk for the file's first length bytes (those it has keep their
    // contents), so that writing them later cannot run out of space halfway; failing here
    // fails the file. A file system that cannot tell in advance is written as before.
    void reserve(off_t length);

private:
    explicit RankingFile(io::FileDescriptor fd) : fd_(std::move(fd)) {}

    bool usable() const { return isOpen() && !failed_; }

    io::FileDescriptor fd_;
    bool failed_ = false;
};

// Opens or creates the ranking file as access allows (see RankingFile::open); nothing when it
// cannot be opened, and the file is then left as it was. Nothing is said: the phase tells the
// player.
std::optional<RankingFile> openRankingFile(const std::string& path, RankingAccess access = RankingAccess::Own);
// The same, telling a file that is not there (missing) from one that is refused.
std::optional<RankingFile> openRankingFile(const std::string& path, RankingAccess access, bool& missing);

// The table's 120 bytes as they lie in the file, and the table they hold.
using TableBytes = std::array<unsigned char, RANKING_FILE_SIZE>;
TableBytes encodeTable(const RankingTable& table);
RankingTable decodeTable(const TableBytes& bytes);

// The table as stored: record j is bytes j x 24 to j x 24 + 23, bytes past the end of the file
// count as zero. Nothing is checked, sorted or repaired.
RankingTable loadRanking(RankingFile& file);

// Whether the file's first 120 bytes are the table's already, byte for byte: then writing it
// would change nothing. A short file is not: saving makes it whole.
bool rankingHolds(RankingFile& file, const RankingTable& table);

// Writes the five records as one block of 120 bytes at the start of the file and puts them on
// the disk, so that a crash leaves the old table or the new one, never a mix. Bytes from offset
// 120 on are left alone; a failed write or sync fails the file, for the caller to tell. Room
// for the 120 bytes is taken on the disk first: a full disk fails before the old table is
// touched.
void saveRanking(RankingFile& file, const RankingTable& table);

void closeRankingFile(RankingFile& file);

}  // namespace tsubahaki::ranking
