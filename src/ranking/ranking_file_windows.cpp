#include <algorithm>
#include <utility>

#include "io/full_write.h"
#include "io/windows_path.h"
#include "ranking/ranking_file.h"

namespace tsubahaki::ranking {
namespace {

// Shared for reading and writing with the other runs that keep the same table; the lock on the
// table's bytes (RankingLock) orders them. Only the player's own rights may make a missing file.
DWORD dispositionFor(RankingAccess access) { return access == RankingAccess::Own ? OPEN_ALWAYS : OPEN_EXISTING; }

// Only a regular disk file keeps a table: a console, a pipe or a device would lose or show it.
// What was opened is checked, not the name.
bool isDiskFile(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

io::FileDescriptor openDiskFile(const std::string& path, RankingAccess access, bool& missing) {
    const HANDLE handle = CreateFileW(io::widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, dispositionFor(access),
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD failure = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    missing = failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND;
    io::FileDescriptor fd(io::descriptorOf(handle));
    if (fd && isDiskFile(handle)) return fd;
    return {};
}

OVERLAPPED offsetOf(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

}  // namespace

std::optional<RankingFile> RankingFile::open(const std::string& path, RankingAccess access) {
    bool missing = false;
    return open(path, access, missing);
}

std::optional<RankingFile> RankingFile::open(const std::string& path, RankingAccess access, bool& missing) {
    io::FileDescriptor fd = openDiskFile(path, access, missing);
    if (!fd) return std::nullopt;
    return RankingFile(std::move(fd));
}

void RankingFile::close() { fd_.reset(); }

// Reading at an offset past the end gives ERROR_HANDLE_EOF, which is the end, not a failure.
std::size_t RankingFile::readAt(off_t offset, std::span<unsigned char> bytes) {
    if (!usable()) return 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED at = offsetOf(static_cast<std::uint64_t>(offset) + done);
        DWORD got = 0;
        const BOOL read = ReadFile(io::handleOf(fd_.get()), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                                   &got, &at);
        if (!read && GetLastError() != ERROR_HANDLE_EOF) failed_ = true;
        if (!read || got == 0) break;
        done += got;
    }
    return done;
}

void RankingFile::writeAt(off_t offset, std::span<const unsigned char> bytes) {
    if (usable() && !io::writeAllAt(fd_.get(), bytes, offset)) failed_ = true;
}

// Windows gives a file its room when it grows; a short file grows to the length here, its
// bytes zero past its end, before the table is written over it.
void RankingFile::reserve(off_t length) {
    if (!usable()) return;
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(io::handleOf(fd_.get()), FileStandardInfo, &standard, sizeof standard)) {
        failed_ = true;
        return;
    }
    if (standard.EndOfFile.QuadPart >= length) return;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    if (!SetFileInformationByHandle(io::handleOf(fd_.get()), FileEndOfFileInfo, &end, sizeof end)) failed_ = true;
}

void RankingFile::sync() {
    if (usable() && !FlushFileBuffers(io::handleOf(fd_.get()))) failed_ = true;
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
    file.reserve(RANKING_FILE_SIZE);
    file.writeAt(0, encodeTable(table));
    file.sync();
}

void closeRankingFile(RankingFile& file) { file.close(); }

}  // namespace tsubahaki::ranking
