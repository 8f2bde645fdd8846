#include "console/stop_request.h"

#include <signal.h>
#include <unistd.h>

#include "console/emergency_restore.h"

namespace tsubahaki::console::stop {
namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Process-wide by nature: signals belong to the whole process.
volatile sig_atomic_t stopSignal = 0;

void onStopSignal(int sig) {
    if (stopSignal != 0) dieOf(sig);  // asked twice: the player will not wait
    stopSignal = sig;
    alarm(GRACE_SECONDS);
}

void onGraceOver(int) { dieOf(stopSignal); }

}  // namespace

void install() {
    for (int sig : STOP_SIGNALS) emergency::installRestartingHandler(sig, onStopSignal);
    emergency::installRestartingHandler(SIGALRM, onGraceOver);
}

int requested() noexcept { return stopSignal; }

void throwIfRequested() {
    if (const int sig = stopSignal; sig != 0) throw StopRequested{sig};
}

void dieOf(int signal) noexcept {
    alarm(0);
    emergency::dieOfSignal(signal);
}

}  // namespace tsubahaki::console::stop
