#include <vector>

#include "io/file_descriptor.h"
#include "io/windows_path.h"
#include "replay/replay_file.h"

namespace tsubahaki::replay {
namespace {

// Reads at most limit + 1 bytes, enough to tell a file that is too large. False on a read error.
bool readUpTo(HANDLE handle, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    std::uint8_t buffer[4096];
    while (bytes.size() <= limit) {
        DWORD got = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) return false;
        if (got == 0) return true;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return true;
}

std::nullopt_t unreadable(std::string& error) {
    error = io::systemMessage(GetLastError());
    return std::nullopt;
}

}  // namespace

// Shared with a recorder that may still be writing it; a pipe, a console or a device is refused,
// since a replay is a file read whole.
std::optional<Replay> readReplayFile(const std::string& path, std::string& error) {
    const HANDLE handle = CreateFileW(io::widePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    const io::FileDescriptor fd(io::descriptorOf(handle));
    if (!fd) return unreadable(error);
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        error = "it is not a regular file";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (!readUpTo(handle, MAX_REPLAY_BYTES, bytes)) return unreadable(error);
    return parseReplay(bytes, error);
}

}  // namespace tsubahaki::replay
