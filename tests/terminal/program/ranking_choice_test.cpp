/*
 * Checks which ranking file a run uses and whether it may be opened with a setgid group's right.
 * Each test turns an argument list into options through parsed, then hands them to
 * rankingChoiceFor with a build path and a flag for a held group, so no install is needed and no
 * ranking file is opened here. An empty choice means the run opens no ranking, while
 * rankingPathFor still answers with a path.
 */
#include "terminal/program/ranking_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsubahaki::terminal::program {
namespace {

// A refused argument list marks the test failed with the parser's message but does not stop it:
// default options are returned, so later failures in the same test may only follow from that one.
Options parsed(std::vector<std::string_view> arguments) {
    std::string error;
    const std::optional<Options> options = parseOptions(arguments, error);
    EXPECT_TRUE(options) << error;
    return options.value_or(Options{});
}

TEST(RankingChoiceTest, TheBuildNamesTheFileItWasConfiguredWith) {
    EXPECT_EQ(buildRankingPath(), TSUBAHAKI_CONFIGURED_RANKING_FILE);
}

// The group right of a setgid install reaches the build's own absolute path only: neither an
// option nor the player's current directory may choose what it opens.
TEST(RankingChoiceTest, ARunTakesTheOptionsFileElseTheBuildsAndOnlyTheBuildsAbsolutePathGetsTheGroupRight) {
    struct Case {
        const char* what;
        std::vector<std::string_view> arguments;
        std::string_view build;
        bool groupHeld;
        std::string path;
        bool withGroupRight;
    };
    // Declared before the cases because their string views point into it and must not outlive it.
    const std::string shared = "/var/games/tsubahaki/quelp.dat";
    const Case cases[] = {
        {"the rules' file", {}, "quelp.dat", false, "quelp.dat", false},
        {"the rules' file under a setgid binary: the current directory is the player's", {}, "quelp.dat", true,
         "quelp.dat", false},
        {"a packager's table", {}, shared, false, shared, false},
        {"a packager's table under a setgid install", {}, shared, true, shared, true},
        {"the player's own file", {"--ranking", "mine.dat"}, shared, false, "mine.dat", false},
        {"the player's own file under a setgid install", {"--ranking", "/tmp/x.dat"}, shared, true, "/tmp/x.dat",
         false},
        {"the shared path named by the player", {"--ranking", shared}, shared, true, shared, false},
        {"a relative packager's path", {}, "games/quelp.dat", true, "games/quelp.dat", false},
    };
    // With the group held and the same absolute path, the right is granted when the build supplies
    // the path and refused when --ranking does, so comparing paths alone could not decide it.
    for (const Case& c : cases) {
        const std::optional<RankingChoice> choice = rankingChoiceFor(parsed(c.arguments), c.build, c.groupHeld);
        ASSERT_TRUE(choice) << c.what;
        EXPECT_EQ(choice->path, c.path) << c.what;
        EXPECT_EQ(choice->withGroupRight, c.withGroupRight) << c.what;
        EXPECT_EQ(rankingPathFor(parsed(c.arguments), c.build), c.path) << c.what;
    }
}

// The table shown is the one a run would keep its result in, reached with the same right.
TEST(RankingChoiceTest, ScoresLookAtTheFileARunWouldUseOpenedTheSameWay) {
    const std::string shared = "/var/games/tsubahaki/quelp.dat";
    for (const bool groupHeld : {false, true}) {
        for (const auto& arguments : std::vector<std::vector<std::string_view>>{{}, {"--ranking", "mine.dat"}}) {
            std::vector<std::string_view> withScores = arguments;
            withScores.emplace_back("--scores");
            const std::optional<RankingChoice> run = rankingChoiceFor(parsed(arguments), shared, groupHeld);
            const std::optional<RankingChoice> scores = rankingChoiceFor(parsed(withScores), shared, groupHeld);
            // Both must hold a value before they are dereferenced below.
            ASSERT_TRUE(run && scores);
            EXPECT_EQ(scores->path, run->path);
            EXPECT_EQ(scores->withGroupRight, run->withGroupRight);
        }
    }
}

TEST(RankingChoiceTest, RunsThatNeverReachTheRankingOpenNoFile) {
    const std::vector<std::vector<std::string_view>> runs = {
        {"--replay", "run.rep"}, {"--replay", "run.rep", "--ranking", "t.dat"}, {"--help"}, {"--version"}};
    for (const auto& arguments : runs) {
        // The absolute build path and held group are the pair that would earn the group right, so
        // an empty result comes from the arguments alone. Each list needs at least one entry for
        // front().
        EXPECT_FALSE(rankingChoiceFor(parsed(arguments), "/var/games/tsubahaki/quelp.dat", true)) << arguments.front();
    }
    EXPECT_EQ(rankingPathFor(parsed({"--replay", "run.rep", "--ranking", "t.dat"}), "quelp.dat"), "t.dat")
        << "still the file no output may name";
}

TEST(RankingChoiceTest, TheUsageSaysWhereTheTableIsKept) {
    const std::string usage = usageText();
    const std::string_view build = buildRankingPath();
    // A build path of quelp.dat is expected as "quelp.dat in the current directory"; one starting
    // with a slash stands alone.
    const std::string place =
        build.starts_with('/') ? std::string(build) : std::string(build) + " in the current directory";
    EXPECT_NE(usage.find("The top five are kept in " + place), std::string::npos) << usage;
}

}  // namespace
}  // namespace tsubahaki::terminal::program
