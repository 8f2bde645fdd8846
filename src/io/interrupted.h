#pragma once

#include <cerrno>
#include <utility>

namespace tsubahaki::io {

// The one rule for a system call a signal interrupted: it failed with EINTR, nothing was done,
// and it is made again. Only waits that a signal is meant to end (a ppoll letting a resize or
// a suspend in, a sleep whose caller reads the clock again) look at interrupted() themselves.
template <typename Result>
bool interrupted(Result result) noexcept {
    return result < 0 && errno == EINTR;
}

// Makes call() until it is not interrupted, and gives its result: a count or 0 on success, -1
// with errno on failure, as system calls do. Async-signal-safe when call is.
template <typename Call>
auto retryOnInterrupt(Call&& call) noexcept(noexcept(call())) {
    for (;;) {
        auto result = call();
        if (!interrupted(result)) return result;
    }
}

}  // namespace tsubahaki::io
