#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "server/live/redis/redis_bus.h"
#include "support/redis_server.h"

namespace tsubahaki::testing {
namespace {

using namespace server::live;
using namespace server::live::redis;
using replay::Answer;
using replay::Question;

// Asked again and again until true or a limit that only tells a hang from an answer.
bool eventually(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// What one bus handed its watchers, and what it logged.
class Heard {
public:
    void event(const BusEvent& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    void line(const std::string& text) {
        std::lock_guard lock(mutex_);
        log_ += text + "\n";
    }
    std::vector<BusEvent> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::string log() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // The run's answers in the order handed over, and whether its end came after them.
    std::vector<Answer> answers(const std::string& id) {
        std::vector<Answer> answers;
        for (const auto& e : events())
            if (e.run.id == id) answers.insert(answers.end(), e.answers.begin(), e.answers.end());
        return answers;
    }
    bool ended(const std::string& id) {
        const auto all = events();
        return !all.empty() && all.back().kind == BusEvent::Kind::Ended && all.back().run.id == id;
    }

private:
    std::mutex mutex_;
    std::vector<BusEvent> events_;
    std::string log_;
};

class RedisBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RedisServer::available()) GTEST_SKIP() << "redis-server is not installed";
        ASSERT_EQ(redis.failure(), "");
        std::string error;
        url = *parseBusUrl(redis.url(), error);
    }
    std::unique_ptr<RedisBus> bus(Heard& heard, std::optional<std::string> password) {
        auto made = std::make_unique<RedisBus>(url, std::move(password),
                                               [&heard](const std::string& line) { heard.line(line); });
        made->subscribe([&heard](const BusEvent& event) { heard.event(event); });
        return made;
    }

    RedisServer redis;
    BusUrl url;
};

std::vector<Answer> pressed(int count, int from = 0) {
    std::vector<Answer> answers;
    for (int i = 0; i < count; ++i) answers.push_back({Question::KeyPressed, (from + i) % 2});
    return answers;
}

BusEvent answersOf(std::vector<Answer> answers) {
    BusEvent event{BusEvent::Kind::Answers, {"run1"}, std::move(answers), {}};
    return event;
}

TEST_F(RedisBusTest, AnInstanceThatStartsLateGetsTheRunsBeingPlayedWholeAndInOrder) {
    Heard onA, onB;
    const auto a = bus(onA, redis.password());
    a->publish({BusEvent::Kind::Started, {"run1", 4242, false, true, 1000}, {}, {}});
    a->publish(answersOf(pressed(300)));
    EXPECT_EQ(onA.answers("run1"), pressed(300)) << "the playing instance's own watchers hear at once";

    const auto b = bus(onB, redis.password());
    ASSERT_TRUE(eventually([&] { return onB.answers("run1").size() == 300; })) << onB.log();
    const auto first = onB.events().front();
    EXPECT_EQ(first.kind, BusEvent::Kind::Started);
    EXPECT_EQ(first.run.seed, 4242u);
    for (int i = 0; i < 20; ++i) a->publish(answersOf(pressed(10, 300 + 10 * i)));
    a->publish({BusEvent::Kind::Ended, {"run1"}, {}, {Outcome::Finished, 1234}});
    ASSERT_TRUE(eventually([&] { return onB.ended("run1"); })) << onB.log();
    EXPECT_EQ(onB.answers("run1"), pressed(500));
    EXPECT_EQ(onB.events().back().end.pay, 1234);
    std::size_t starts = 0;
    for (const auto& e : onB.events()) starts += e.kind == BusEvent::Kind::Started;
    EXPECT_EQ(starts, 1u);
}

TEST_F(RedisBusTest, ARedisThatRestartedEmptyIsWrittenAgainAndTheWatchersMissNothing) {
    Heard onA, onB;
    const auto a = bus(onA, redis.password());
    const auto b = bus(onB, redis.password());
    a->publish({BusEvent::Kind::Started, {"run1", 7}, {}, {}});
    a->publish(answersOf(pressed(50)));
    ASSERT_TRUE(eventually([&] { return onB.answers("run1").size() == 50; })) << onB.log();
    ASSERT_TRUE(redis.stop());
    a->publish(answersOf(pressed(50, 50)));
    ASSERT_TRUE(eventually([&] { return onA.log().find("lost (publishing)") != std::string::npos; })) << onA.log();
    ASSERT_TRUE(redis.start()) << redis.failure();
    a->publish(answersOf(pressed(50, 100)));
    ASSERT_TRUE(eventually([&] { return onB.answers("run1").size() >= 150; })) << onB.log();
    EXPECT_EQ(onB.answers("run1"), pressed(150));
    EXPECT_NE(onB.log().find("back (listening)"), std::string::npos) << onB.log();
}

TEST_F(RedisBusTest, AWrongPasswordIsLoggedWithoutItselfAndNothingCrashes) {
    Heard onA;
    const std::string wrong = "not-the-password-9731";
    const auto a = bus(onA, wrong);
    a->publish({BusEvent::Kind::Started, {"run1", 7}, {}, {}});
    ASSERT_TRUE(eventually([&] { return onA.log().find("refused the bus's password") != std::string::npos; }))
        << onA.log();
    EXPECT_EQ(onA.log().find(wrong), std::string::npos) << onA.log();
    EXPECT_EQ(onA.log().find(redis.password()), std::string::npos) << onA.log();
    EXPECT_EQ(onA.events().size(), 1u) << "the instance's own watchers still hear its runs";
}

}  // namespace
}  // namespace tsubahaki::testing
