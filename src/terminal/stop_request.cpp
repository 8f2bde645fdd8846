#include "terminal/stop_request.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "terminal/emergency_restore.h"

namespace tsubahaki::terminal::stop {
namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Process-wide by nature: signals belong to the whole process. Lock-free, so the handlers may
// touch it.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// One exchange decides which stop came first: another stop signal landing inside this handler
// cannot make both look like the first.
void onStopSignal(int sig) {
    int none = 0;
    if (!stopSignal.compare_exchange_strong(none, sig)) dieOf(sig);  // asked twice: the player will not wait
    alarm(GRACE_SECONDS);
}

void onGraceOver(int) { dieOf(stopSignal.load()); }

}  // namespace

Handlers::Handlers() {
    for (int sig : STOP_SIGNALS) actions_.install(sig, emergency::restartingAction(onStopSignal));
    actions_.install(SIGALRM, emergency::restartingAction(onGraceOver));
}

// A stop that came after the last look is not lost with its handlers: it ends the process now,
// as the grace would a moment later.
Handlers::~Handlers() {
    if (const int sig = stopSignal.load(); sig != 0) dieOf(sig);
}

int requested() noexcept { return stopSignal.load(); }

void throwIfRequested() {
    if (const int sig = stopSignal.load(); sig != 0) throw StopRequested{sig};
}

void dieOf(int signal) noexcept {
    alarm(0);
    emergency::dieOfSignal(signal);
}

}  // namespace tsubahaki::terminal::stop
