#include "io/output_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace tsubahaki::io {
namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

std::optional<std::string> linkTarget(const std::string& path, std::string& error) {
    const std::unique_ptr<char, FreeDeleter> resolved(::realpath(path.c_str(), nullptr));
    if (!resolved) {
        error = errno == ENOENT ? "it is a link to no file" : std::strerror(errno);
        return std::nullopt;
    }
    return std::string(resolved.get());
}

std::filesystem::path placeOf(const std::string& path) {
    std::error_code ignored;
    // Made absolute first: of a relative path whose first part does not exist yet,
    // weakly_canonical gives the path back as it came.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    const std::filesystem::path place = std::filesystem::weakly_canonical(absolute, ignored);
    return place.empty() ? absolute.lexically_normal() : place;
}

}  // namespace

std::optional<std::string> outputTarget(const std::string& path, std::string& error) {
    struct stat found{};
    if (::lstat(path.c_str(), &found) != 0) {
        if (errno == ENOENT) return path;  // a new file: its directory is tried when it is made
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::optional<std::string> target = path;
    if (S_ISLNK(found.st_mode)) {
        target = linkTarget(path, error);
        if (!target || ::stat(target->c_str(), &found) != 0) {
            if (target) error = std::strerror(errno);
            return std::nullopt;
        }
    }
    if (!S_ISREG(found.st_mode)) {
        error = "it is not a regular file";
        return std::nullopt;
    }
    return target;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first{};
    struct stat second{};
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return firstExists == secondExists && placeOf(a) == placeOf(b);
}

}  // namespace tsubahaki::io
