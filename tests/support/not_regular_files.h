#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tsubahaki::testing {

// Things that may stand at a path where a regular file is expected, and would swallow, lose or
// hold up what is written there: each made at a given path.
struct NotRegularFile {
    const char* what;
    std::function<void(const std::string& path)> make;
};

inline std::vector<NotRegularFile> notRegularFiles() {
    return {
        {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0666); }},
        {"a link to /dev/full", [](const std::string& path) { std::filesystem::create_symlink("/dev/full", path); }},
    };
}

}  // namespace tsubahaki::testing
