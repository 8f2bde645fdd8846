#include "terminal/program/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "io/file_descriptor.h"

namespace tsubahaki::terminal::program {

bool ensureStandardDescriptors() noexcept {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free descriptor: this one, since those below are open.
        io::FileDescriptor opened(::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY));
        if (opened.get() != fd) return false;
        opened.release();  // it stays open for good, as the standard stream it stands for
    }
    return true;
}

}  // namespace tsubahaki::terminal::program
