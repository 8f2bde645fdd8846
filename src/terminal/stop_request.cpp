#include "terminal/stop_request.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "terminal/emergency_restore.h"
#include "terminal/fatal_signals.h"

namespace tsubahaki::terminal::stop {
namespace {

// Process-wide by nature: signals belong to the whole process. Lock-free, so the handlers may
// touch it.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// One exchange decides which stop came first: another stop signal landing inside this handler
// cannot make both look like the first. SIGALRM after a stop is the grace running out (or a
// timer as impatient as it), and the process dies of the stop it waited on; any other is a
// second stop: the player will not wait.
void onStopSignal(int sig) {
    int first = 0;
    if (stopSignal.compare_exchange_strong(first, sig)) {
        alarm(GRACE_SECONDS);
        return;
    }
    dieOf(sig == SIGALRM ? first : sig);
}

}  // namespace

Handlers::Handlers() {
    for (int sig : stopSignals()) actions_.install(sig, emergency::restartingAction(onStopSignal));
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
