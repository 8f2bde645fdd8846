#include "terminal/blocked_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>

#include "terminal/signal_actions.h"

namespace tsubahaki::terminal {
namespace {

std::atomic<int> delivered{0};

void countDelivery(int) { delivered.fetch_add(1); }

bool blockedNow(int sig) {
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, sig) == 1;
}

// SIGUSR2 counted while the test lives; the mask is as the test found it at its end.
class BlockedSignalsTest : public ::testing::Test {
protected:
    BlockedSignalsTest() {
        struct sigaction action{};
        action.sa_handler = countDelivery;
        sigemptyset(&action.sa_mask);
        actions_.install(SIGUSR2, action);
        delivered = 0;
    }
    ~BlockedSignalsTest() override { sigprocmask(SIG_SETMASK, &found_, nullptr); }

    sigset_t found_ = [] {
        sigset_t mask;
        sigprocmask(SIG_BLOCK, nullptr, &mask);
        return mask;
    }();
    InstalledSignalActions actions_;
};

TEST_F(BlockedSignalsTest, ASignalOfTheSetWaitsUntilTheGuardEndsAndIsDeliveredThen) {
    ASSERT_FALSE(blockedNow(SIGUSR2));
    {
        const BlockedSignals blocked(signalsOf({SIGUSR2, SIGWINCH}));
        EXPECT_TRUE(blockedNow(SIGUSR2));
        EXPECT_TRUE(blockedNow(SIGWINCH));
        EXPECT_FALSE(blockedNow(SIGUSR1)) << "only the set is blocked";
        raise(SIGUSR2);
        EXPECT_EQ(delivered, 0);
        EXPECT_FALSE(sigismember(&blocked.previousMask(), SIGUSR2)) << "the mask from before lets it in";
    }
    EXPECT_FALSE(blockedNow(SIGUSR2));
    EXPECT_EQ(delivered, 1);
}

TEST_F(BlockedSignalsTest, EverySignalIsBlockedThatCanBe) {
    const BlockedSignals blocked(everySignal());
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH, SIGALRM, SIGUSR1, SIGUSR2}) {
        EXPECT_TRUE(blockedNow(sig)) << sig;
    }
}

// A guard inside another puts back the outer one's mask, not the one before both: what was
// blocked before it stays blocked.
TEST_F(BlockedSignalsTest, NestedGuardsPutBackTheMaskEachFound) {
    const BlockedSignals outer(signalsOf({SIGUSR2}));
    {
        const BlockedSignals inner(everySignal());
        EXPECT_TRUE(sigismember(&inner.previousMask(), SIGUSR2));
        EXPECT_FALSE(sigismember(&inner.previousMask(), SIGWINCH));
        raise(SIGUSR2);
    }
    EXPECT_TRUE(blockedNow(SIGUSR2));
    EXPECT_FALSE(blockedNow(SIGWINCH));
    EXPECT_EQ(delivered, 0) << "still held by the outer guard";
}

}  // namespace
}  // namespace tsubahaki::terminal
