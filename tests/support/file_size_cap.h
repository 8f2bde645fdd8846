#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace tsubahaki::testing {

// While it lives, files this process writes cannot grow past a given size: a write beyond it
// fails (EFBIG) as one on a full disk does (ENOSPC), and the process is not ended for it.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) : oldAction_(::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit capped = old_;
        capped.rlim_cur = bytes;  // the hard limit stays, so the old soft one can come back
        capped_ = ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeCap() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldAction_);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

    bool capped() const { return capped_; }

private:
    sighandler_t oldAction_;
    rlimit old_{};
    bool capped_ = false;
};

}  // namespace tsubahaki::testing
