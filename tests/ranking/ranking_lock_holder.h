#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "ranking/ranking_record.h"
#include "ranking_test_files.h"

namespace tsubahaki::ranking::testing {

// Both ends of a pipe, closed when done with; a byte through it says "reached", its end "go on".
class Pipe {
public:
    Pipe() {
        if (::pipe2(ends_, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
    }
    ~Pipe() {
        closeReading();
        closeWriting();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    void closeReading() { closeEnd(ends_[0]); }
    void closeWriting() { closeEnd(ends_[1]); }

    void send() const {
        const char byte = '+';
        while (::write(ends_[1], &byte, 1) < 0 && errno == EINTR) {}
    }
    // True for a byte, false once every writing end has been closed.
    bool receive() const {
        char byte = 0;
        for (;;) {
            const ssize_t got = ::read(ends_[0], &byte, 1);
            if (got >= 0 || errno != EINTR) return got == 1;
        }
    }
    void awaitEnd() const {
        while (receive()) {}
    }

private:
    static void closeEnd(int& end) {
        if (end >= 0) ::close(end);
        end = -1;
    }

    int ends_[2] = {-1, -1};
};

inline struct flock region(short type, off_t start, off_t length) {
    struct flock made {};
    made.l_type = type;
    made.l_whence = SEEK_SET;
    made.l_start = start;
    made.l_len = length;
    return made;
}

// Whether some process other than this one holds a lock on the bytes (asked from a child, since a
// process never sees its own record locks as in the way).
inline bool lockedByAnother(const std::string& path, off_t start = 0, off_t length = RANKING_FILE_SIZE) {
    const int status = exitStatusInChild([&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct flock asked = region(F_WRLCK, start, length);
        if (fd < 0 || ::fcntl(fd, F_GETLK, &asked) != 0) return 2;
        return asked.l_type == F_UNLCK ? 0 : 1;
    });
    EXPECT_NE(status, 2) << "could not ask about the lock";
    return status == 1;
}

// Another process holding a write lock on the ranking file's first 120 bytes, as another run
// saving its table would: until told to let go, or for a while when given one.
class LockHolder {
public:
    explicit LockHolder(const std::string& path, std::optional<std::chrono::milliseconds> holdFor = std::nullopt) {
        child_ = startChild([&] {
            ready_.closeReading();
            release_.closeWriting();
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            struct flock whole = region(F_WRLCK, 0, RANKING_FILE_SIZE);
            if (fd < 0 || ::fcntl(fd, F_SETLKW, &whole) != 0) return 1;
            ready_.send();
            if (holdFor) {
                std::this_thread::sleep_for(*holdFor);
            } else {
                release_.awaitEnd();
            }
            return 0;  // the lock ends with the process
        });
        ready_.closeWriting();
        release_.closeReading();
        holding_ = ready_.receive();
        EXPECT_TRUE(holding_) << "the holder could not take the lock";
    }
    ~LockHolder() { letGo(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return holding_; }

    // Tells the holder to let go and waits until it has.
    void letGo() {
        release_.closeWriting();
        if (child_ > 0) {
            EXPECT_EQ(exitStatusOf(child_), 0) << "the holder failed";
        }
        child_ = -1;
        holding_ = false;
    }

private:
    Pipe ready_;
    Pipe release_;
    pid_t child_ = -1;
    bool holding_ = false;
};

}  // namespace tsubahaki::ranking::testing
