#include "console/replay_recorder.h"

#include <cerrno>
#include <cstring>

namespace tsubahaki::console {

std::unique_ptr<ReplayRecorder> ReplayRecorder::create(const std::string& path, const ReplayHeader& header,
                                                       std::string& error) {
    std::optional<OutputFile> file = OutputFile::create(path, error);
    if (!file) return nullptr;
    const std::vector<std::uint8_t> bytes = encodeReplayHeader(header);
    errno = 0;
    if (!file->writeAt(bytes, 0)) {
        error = errno != 0 ? std::strerror(errno) : "cannot write";
        return nullptr;
    }
    return std::unique_ptr<ReplayRecorder>(new ReplayRecorder(std::move(*file), bytes.size()));
}

// One write per answer: the run of "no key" being counted is rewritten in place.
void ReplayRecorder::record(Answer answer) {
    encoder_.add(answer);
    if (failed_) return;
    const std::span<const std::uint8_t> bytes = encoder_.bytes();
    const std::size_t from = encoder_.firstUnwrittenByte();
    failed_ = !file_.writeAt(bytes.subspan(from), headerSize_ + from);
    encoder_.markWritten();
}

}  // namespace tsubahaki::console
