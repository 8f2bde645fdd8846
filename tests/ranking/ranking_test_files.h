#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "ranking/ranking_record.h"
#include "support/file_size_cap.h"

namespace tsubahaki::ranking::testing {

using tsubahaki::testing::FileSizeCap;

// A fresh directory for one test, removed with everything in it afterwards.
class TempDirectory {
public:
    TempDirectory() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "tsubahaki-ranking-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        } else {
            ADD_FAILURE() << "no temporary directory";
            path_ = "/nonexistent-tsubahaki-test";  // never the current directory
        }
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string zeros(std::size_t count) { return std::string(count, '\0'); }

// A record's 24 file bytes: the whole 20-byte name field as given (padded with zeros), then the pay.
inline std::string recordBytes(std::string_view nameField, std::int32_t pay) {
    RankingRecord record;
    nameField.copy(record.name.data(), NAME_FIELD_SIZE);
    record.pay = pay;
    const RecordBytes bytes = encodeRecord(record);
    return std::string(bytes.begin(), bytes.end());
}

// A table's 120 file bytes, place 1 first.
inline std::string tableBytes(const RankingTable& table) {
    std::string bytes;
    for (const RankingRecord& made : table) {
        const RecordBytes encoded = encodeRecord(made);
        bytes.append(encoded.begin(), encoded.end());
    }
    return bytes;
}

inline RankingRecord record(std::string_view nameField, std::int32_t pay) {
    RankingRecord made;
    nameField.copy(made.name.data(), NAME_FIELD_SIZE);
    made.pay = pay;
    return made;
}

// Output that reaches its target only when flushed, as text reaches a console.
struct FlushOnlyBuffer : std::streambuf {
    explicit FlushOnlyBuffer(std::stringbuf& target) : to(target) {}
    int_type overflow(int_type ch) override {
        pending.push_back(traits_type::to_char_type(ch));
        return ch;
    }
    int sync() override {
        to.sputn(pending.data(), static_cast<std::streamsize>(pending.size()));
        pending.clear();
        return 0;
    }
    std::stringbuf& to;
    std::string pending;
};

// When a file was last changed, to the nanosecond; nothing when it is missing.
inline std::optional<timespec> modificationTime(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status.st_mtim;
}

// Dates a file back to a moment long past, so that any later write shows in its time stamp
// however coarse the file system's clock.
inline void backdate(const std::string& path) {
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), longAgo, 0);
}

inline bool sameTime(const std::optional<timespec>& a, const std::optional<timespec>& b) {
    return a && b && a->tv_sec == b->tv_sec && a->tv_nsec == b->tv_nsec;
}

// Runs body in a forked child that exits with body's result; the child's id, or -1.
inline pid_t startChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    return child;
}

// Waits for a child; its exit status, or -1 when it did not exit normally.
inline int exitStatusOf(pid_t child) {
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int exitStatusInChild(const std::function<int()>& body) { return exitStatusOf(startChild(body)); }

// Becomes the unprivileged user "nobody", so file permissions apply even to a root test run.
inline bool dropToNobody() {
    constexpr uid_t NOBODY = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0;
}

}  // namespace tsubahaki::ranking::testing
