#include <filesystem>

#include "io/output_target.h"
#include "io/windows_path.h"

namespace tsubahaki::io {

// Windows players rarely meet links; a path is taken as it is, and only what is there already
// is checked: a directory or a device would be replaced or block.
std::optional<std::string> outputTarget(const std::string& path, std::string& error) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD failure = GetLastError();
        if (failure == ERROR_FILE_NOT_FOUND) return path;  // a new file: its directory is tried when it is made
        error = systemMessage(failure);
        return std::nullopt;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        error = "it is not a regular file";
        return std::nullopt;
    }
    return path;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ignored;
    const std::filesystem::path first = std::filesystem::weakly_canonical(std::filesystem::absolute(widePath(a), ignored), ignored);
    const std::filesystem::path second = std::filesystem::weakly_canonical(std::filesystem::absolute(widePath(b), ignored), ignored);
    return first == second;
}

}  // namespace tsubahaki::io
