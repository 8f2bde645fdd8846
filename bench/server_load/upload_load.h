#pragma once

#include <cstdint>
#include <map>

#include "recorded_shift.h"

namespace tsubahaki::bench::load {

struct UploadLoad {
    int seconds = 10;
    int connections = 200;
    int threads = 4;
};

struct UploadFigures {
    std::uint64_t verified = 0;                // answered 200: played again and stored
    std::map<int, std::uint64_t> otherAnswers;  // by HTTP status
    double seconds = 0;
};

// Uploads of distinct recorded runs (the shift's keys played under ever new seeds), each
// connection posting one after the other for the given time.
UploadFigures driveUploads(const UploadLoad& load, const ShiftKeys& keys, std::uint16_t port);

}  // namespace tsubahaki::bench::load
