#include "ranking/ranking_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "io/full_write.h"
#include "io/interrupted.h"

namespace tsubahaki::ranking {
namespace {

bool isRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

bool clearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// How each access opens: never waiting (a FIFO with no writer, a serial line waiting for its
// carrier), never making a terminal the game's own, and never handing the descriptor to a
// program started later. Only the player's own rights may make a missing file or follow a link
// at the end of the path.
int openFlags(RankingAccess access) {
    const int always = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (access) {
        case RankingAccess::Own: return always | O_CREAT;
        case RankingAccess::Look: return always;
        case RankingAccess::SharedGroup: return always | O_NOFOLLOW;
    }
    return always | O_NOFOLLOW;
}

// Only a regular file keeps a table: a FIFO would swallow it, a device such as /dev/full would
// lose it, and a terminal would show it. What was opened is checked, not the name, so nothing put
// in the name's place meanwhile slips past. -1 when refused; missing tells whether the open found
// nothing at path.
io::FileDescriptor openRegularFile(const std::string& path, RankingAccess access, bool& missing) {
    io::FileDescriptor fd(::open(path.c_str(), openFlags(access), 0666));
    missing = !fd && errno == ENOENT;
    if (fd && isRegularFile(fd.get()) && clearNonBlocking(fd.get())) return fd;
    return {};
}

// posix_fallocate gives its error instead of setting errno; here it is told the usual way.
int allocate(int fd, off_t length) {
    const int error = ::posix_fallocate(fd, 0, length);
    if (error == 0) return 0;
    errno = error;
    return -1;
}

}  // namespace

std::optional<RankingFile> RankingFile::open(const std::string& path, RankingAccess access) {
    bool missing = false;
    return open(path, access, missing);
}

std::optional<RankingFile> RankingFile::open(const std::string& path, RankingAccess access, bool& missing) {
    io::FileDescriptor fd = openRegularFile(path, access, missing);
    if (!fd) return std::nullopt;
    return RankingFile(std::move(fd));
}

void RankingFile::close() { fd_.reset(); }

std::size_t RankingFile::readAt(off_t offset, std::span<unsigned char> bytes) {
    if (!usable()) return 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = io::retryOnInterrupt([&] {
            return ::pread(fd_.get(), bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        });
        if (got < 0) failed_ = true;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void RankingFile::writeAt(off_t offset, std::span<const unsigned char> bytes) {
    if (usable() && !io::writeAllAt(fd_.get(), bytes, offset)) failed_ = true;
}

void RankingFile::reserve(off_t length) {
    if (!usable()) return;
    const int allocated = io::retryOnInterrupt([&] { return allocate(fd_.get(), length); });
    if (allocated != 0 && errno != EOPNOTSUPP && errno != EINVAL) failed_ = true;
}

void RankingFile::sync() {
    if (usable() && ::fdatasync(fd_.get()) != 0) failed_ = true;
}

namespace {

std::size_t recordOffset(std::size_t place) { return place * RECORD_SIZE; }

}  // namespace

std::optional<RankingFile> openRankingFile(const std::string& path, RankingAccess access) {
    return RankingFile::open(path, access);
}

std::optional<RankingFile> openRankingFile(const std::string& path, RankingAccess access, bool& missing) {
    return RankingFile::open(path, access, missing);
}

RankingTable decodeTable(const TableBytes& bytes) {
    RankingTable table{};
    for (std::size_t place = 0; place < RANK_COUNT; ++place) {
        RecordBytes record{};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(recordOffset(place)), RECORD_SIZE, record.begin());
        table[place] = decodeRecord(record);
    }
    return table;
}

TableBytes encodeTable(const RankingTable& table) {
    TableBytes bytes{};
    for (std::size_t place = 0; place < RANK_COUNT; ++place) {
        const RecordBytes record = encodeRecord(table[place]);
        std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(recordOffset(place)));
    }
    return bytes;
}

RankingTable loadRanking(RankingFile& file) {
    TableBytes bytes{};  // what the file lacks stays zero
    file.readAt(0, bytes);
    return decodeTable(bytes);
}

bool rankingHolds(RankingFile& file, const RankingTable& table) {
    TableBytes stored{};
    return file.readAt(0, stored) == stored.size() && stored == encodeTable(table);
}

void saveRanking(RankingFile& file, const RankingTable& table) {
    // Room first: a full disk then fails here, before any byte of the old table is overwritten.
    file.reserve(RANKING_FILE_SIZE);
    file.writeAt(0, encodeTable(table));
    file.sync();
}

void closeRankingFile(RankingFile& file) { file.close(); }

}  // namespace tsubahaki::ranking
