#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "io/file_descriptor.h"

namespace tsubahaki::io {

// A file written beside the path it is for, under a new name nobody can guess, and moved into
// that path's place when it is whole. Whatever stood at the path stays whole until then; a
// program stopped before leaves it as it was. The new name is made with O_EXCL, so a file or a
// link planted under a guessed name is never followed.
class OutputFile {
public:
    // Starts the file for target, a path whose links are already followed (see outputTarget).
    // Nothing, with the system's reason in error, when its directory cannot take a new file.
    static std::optional<OutputFile> create(const std::string& target, std::string& error);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    // A file never committed is removed: the target keeps what it held.
    ~OutputFile();

    // Writes all of bytes at offset, past interruptions and short writes. False when that fails
    // (a full disk, a file-size limit); failure() then says why.
    bool writeAt(std::span<const std::uint8_t> bytes, std::size_t offset);
    // Puts what was written on the disk and in the target's place. False when that fails; the
    // target then keeps what it held and the new file is gone. Writes after a commit go on in
    // the target: a file that grows (a replay) is moved in once it is valid, then kept growing.
    bool commit();

    // Gives the file up now, as the destructor would: a run that dies of a signal right after
    // never gets there.
    void discard() noexcept { abandon(); }

    // Takes the file's exclusive flock, which it holds while it stays open: until it is closed or
    // the program ends, however it ends (a stopped program keeps it). Whoever reads the file can
    // tell from it that its writer is still there. False when the file system keeps no locks.
    bool holdWriterLock();

    const std::string& target() const { return target_; }
    // The system's reason for the last write or commit that failed, for the player; empty when none did.
    const std::string& failure() const { return failure_; }

private:
    OutputFile(std::string target, std::string partial, FileDescriptor fd);
    // Closes the file, and removes it unless it is in the target's place.
    void abandon() noexcept;
    // Keeps the reason errno gives for a call that just failed.
    void noteFailure();

    std::string target_;
    std::string partial_;
    FileDescriptor fd_;
    bool committed_ = false;
    // Where a fatal signal finds the new file to remove it (see partial_files); -1 once it is in
    // its place or gone.
    int noted_ = -1;
    std::string failure_;
};

// The whole of bytes as the new contents of target, the same way. False when it cannot be done,
// with the system's reason in error.
bool replaceFile(const std::string& target, std::span<const std::uint8_t> bytes, std::string& error);
bool replaceFile(const std::string& target, std::span<const std::uint8_t> bytes);

}  // namespace tsubahaki::io
