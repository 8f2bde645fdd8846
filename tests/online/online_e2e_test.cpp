#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/pty_process.h"
#include "server/client/server_client.h"
#include "server/e2e/server_process.h"

namespace tsubahaki::e2e {
namespace {

namespace json = boost::json;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::ServerProcess;

const std::string GREETING = "なにかキーを押してね";
const std::string NORMAL_ENDING = "ゲーセン行こ";
const std::string COLLAPSE_LINE = "[工場長]ﾟ３ﾟ)立派な つば吐師の兄さんだったな…";
const std::string PROMPT = "■名前(半角15字以内)：";
const std::string TSUBAHAKI_IN_CP932("\x82\xc2\x82\xce\x93\x66\x82\xab\0", 9);
const std::string WORLD_TABLE = "world table of 127.0.0.1 port ";

// One key a tick, typed ahead: the game reads one a tick, so the server gets them at the game's
// pace. Right to x 485, inside the cars' band, then a spit every tick: a shift that ranks.
std::string rankedShiftKeys() { return std::string(57, 'd') + std::string(1500 - 57, 't'); }
// Right to the manager and three spits at him: the collapse, about a second into the shift.
std::string collapseKeys() { return std::string(96, 'd') + "ttt"; }

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

bool exitedWith(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// The number written after the first `before` in output, spaces skipped.
std::optional<int> numberAfter(const std::string& output, const std::string& before) {
    std::size_t at = output.find(before);
    if (at == std::string::npos) return std::nullopt;
    at = output.find_first_not_of(' ', at + before.size());
    const std::size_t end = output.find_first_not_of("0123456789", at);
    if (at == std::string::npos || end == at) return std::nullopt;
    return std::stoi(output.substr(at, end - at));
}

// The pay the game itself told at the end of a full shift.
std::optional<int> toldPay(const std::string& output) { return numberAfter(output, "給料は"); }

std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

struct OnlineE2eTest : ::testing::Test {
    OnlineE2eTest() { std::filesystem::create_directories(scratch + "/site"); }
    ~OnlineE2eTest() override { std::filesystem::remove_all(scratch); }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(server->port()); }
    json::object getJson(const std::string& target) const {
        return json::parse(server::client::request("127.0.0.1", server->port(), "GET", target).body).as_object();
    }
    RunOptions game(std::vector<std::string> arguments) const {
        RunOptions options;
        options.arguments = std::move(arguments);
        options.workingDirectory = scratch;
        return options;
    }
    // The id of the one run the server lists as being played, once it is there.
    std::string liveRun() const {
        for (auto end = std::chrono::steady_clock::now() + seconds(10); std::chrono::steady_clock::now() < end;) {
            const auto runs = getJson("/api/live").at("runs").as_array();
            if (!runs.empty()) return std::string(runs[0].at("id").as_string());
            std::this_thread::sleep_for(milliseconds(50));
        }
        return {};
    }

    const std::string scratch = makeScratchDirectory();
    std::unique_ptr<ServerProcess> server = std::make_unique<ServerProcess>(scratch);
};

// A shift played in a terminal for the server: the name typed at the prompt goes to the world
// table with the pay the game told, the terminal prints that table after the local one, which
// the run leaves alone; the run's recording, uploaded, lands on the replays board with that pay.
TEST_F(OnlineE2eTest, AServerRunRanksInTheWorldTableAndItsRecordingUploadsWithTheSamePay) {
    PtyProcess player(game({"--server", url(), "--record", scratch + "/run.rep"}));
    ASSERT_TRUE(player.waitFor(GREETING)) << player.output();
    player.send("x");
    player.send("y");
    player.send(rankedShiftKeys());
    ASSERT_TRUE(player.waitFor(NORMAL_ENDING, seconds(60))) << player.output();
    player.send("k");
    ASSERT_TRUE(player.waitFor(PROMPT)) << player.output();
    EXPECT_NE(player.output().find("「1位」"), std::string::npos) << "placed by the world board";
    player.send("つば吐き\r");
    ASSERT_TRUE(player.waitFor(WORLD_TABLE)) << player.output();
    ASSERT_TRUE(player.waitForAfter(WORLD_TABLE, "|          つば吐き|")) << player.output();
    player.send("k");
    const auto status = player.wait();
    ASSERT_TRUE(exitedWith(status, 0)) << player.output();
    const std::optional<int> pay = toldPay(player.output());
    ASSERT_TRUE(pay && *pay >= 100) << player.output();

    const auto board = getJson("/api/boards/alltime").at("runs").as_array();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].at("name"), "つば吐き");
    EXPECT_EQ(board[0].at("pay").to_number<int>(), *pay);
    EXPECT_EQ(fileBytes(scratch + "/quelp.dat").find_first_not_of('\0'), std::string::npos)
        << "the local table is left alone";
    const std::string local = player.output().substr(0, player.output().find(WORLD_TABLE));
    EXPECT_NE(local.find("   1|"), std::string::npos) << "the local table is shown before the world's";

    const PlainRun submitted = runWithoutTerminal({"--submit", scratch + "/run.rep", "--server", url()});
    ASSERT_EQ(exitCode(submitted.status), 0) << submitted.output;
    EXPECT_EQ(numberAfter(submitted.output, "pay "), *pay) << submitted.output;
    EXPECT_EQ(numberAfter(submitted.output, "place "), 1) << submitted.output;
    const auto replays = getJson("/api/boards/replays").at("runs").as_array();
    ASSERT_EQ(replays.size(), 1u);
    EXPECT_EQ(replays[0].at("pay").to_number<int>(), *pay);
}

// A second terminal lists the run being played and watches it: it waits for the player's keys,
// plays what the server relays, and ends with the player's last picture.
TEST_F(OnlineE2eTest, AWatcherSeesARunPlayedInAnotherTerminalAndEndsWithThePlayersLastPicture) {
    PtyProcess player(game({"--server", url(), "--snapshot", scratch + "/player.png"}));
    ASSERT_TRUE(player.waitFor(GREETING)) << player.output();
    const std::string id = liveRun();
    ASSERT_FALSE(id.empty());
    const PlainRun listed = runWithoutTerminal({"--watch", url()});
    ASSERT_EQ(exitCode(listed.status), 0) << listed.output;
    EXPECT_EQ(lines(listed.output), 1u) << listed.output;
    EXPECT_NE(listed.output.find(url() + "/" + id), std::string::npos) << listed.output;

    PtyProcess watcher(game({"--watch", url() + "/r/" + id, "--snapshot", scratch + "/watcher.png"}));
    ASSERT_TRUE(watcher.waitFor(GREETING)) << watcher.output();
    EXPECT_FALSE(watcher.wait(milliseconds(500))) << "it waits for the player's key";
    player.send("qz" + collapseKeys());
    player.send("k");
    ASSERT_TRUE(player.waitFor(COLLAPSE_LINE)) << player.output();
    ASSERT_TRUE(watcher.waitFor(COLLAPSE_LINE)) << watcher.output();
    ASSERT_TRUE(player.waitFor(WORLD_TABLE)) << player.output();
    player.send("k");
    ASSERT_TRUE(exitedWith(player.wait(), 0)) << player.output();
    const auto watched = watcher.wait(seconds(10));
    ASSERT_TRUE(exitedWith(watched, 0)) << watcher.output();
    EXPECT_TRUE(sameMode(watcher.mode(), watcher.initialMode()));
    const std::string picture = fileBytes(scratch + "/player.png");
    EXPECT_FALSE(picture.empty());
    EXPECT_TRUE(fileBytes(scratch + "/watcher.png") == picture) << "the same last picture";
    EXPECT_EQ(watcher.output().find(WORLD_TABLE), std::string::npos) << "a watcher ranks nothing";
}

// Where the server was the point, one that cannot be reached or refuses ends the program with
// status 2 and one line; a run asked to be played with it is played offline instead.
TEST_F(OnlineE2eTest, AServerThatCannotBeReachedOrRefusesIsToldInOneLine) {
    const std::string closed = "http://127.0.0.1:1";
    std::ofstream(scratch + "/short.rep", std::ios::binary)
        << std::string("TSUBAREP\x02\x05" "0.1.0\x2a\0\0\0\x81q\x81z\x10", 24);
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    };
    const std::vector<Case> cases{
        {{"--watch", closed}, "cannot reach the server at 127.0.0.1 port 1: Connection refused"},
        {{"--watch", closed + "/r/abc"}, "cannot reach the server at 127.0.0.1 port 1: Connection refused"},
        {{"--submit", scratch + "/short.rep", "--server", closed}, "Connection refused"},
        {{"--watch", url() + "/r/nosuchrun"}, "the server refused: "},
        {{"--submit", scratch + "/short.rep", "--server", url()}, "the server refused (HTTP 400: "},
        {{"--watch", "gopher://127.0.0.1"}, "a server is named by an http://, https://, ws:// or wss:// address"},
    };
    for (const Case& c : cases) {
        const PlainRun run = runWithoutTerminal(c.arguments);
        EXPECT_EQ(exitCode(run.status), 2) << c.arguments[1] << ": " << run.output;
        EXPECT_EQ(lines(run.output), 1u) << run.output;
        EXPECT_EQ(run.output.rfind("tsubahaki: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    PtyProcess offline(game({"--server", closed, "--display=none"}));
    ASSERT_TRUE(offline.waitFor("Connection refused; playing offline")) << offline.output();
    ASSERT_TRUE(offline.waitFor(GREETING)) << offline.output();
    offline.signal(SIGTERM);
    offline.wait();
}

// The server gone in the middle of a shift: the player finishes it, is told why in one line,
// and the result is kept in the local table as an offline run's is; a watcher of that run ends
// with status 2 and the reason.
TEST_F(OnlineE2eTest, AServerThatVanishesMidRunLeavesTheResultToTheLocalTable) {
    PtyProcess player(game({"--server", url()}));
    ASSERT_TRUE(player.waitFor(GREETING)) << player.output();
    const std::string id = liveRun();
    PtyProcess watcher(game({"--watch", url() + "/" + id, "--display=none"}));
    ASSERT_TRUE(watcher.waitFor(GREETING)) << watcher.output();
    player.send("x");
    player.send("y");
    player.send(rankedShiftKeys());
    std::this_thread::sleep_for(seconds(2));
    server->stop(SIGKILL);
    ASSERT_TRUE(player.waitFor(NORMAL_ENDING, seconds(60))) << player.output();
    player.send("k");
    ASSERT_TRUE(player.waitFor("; the result is kept offline")) << player.output();
    ASSERT_TRUE(player.waitFor(PROMPT)) << player.output();
    player.send("つば吐き\r");
    ASSERT_TRUE(player.waitFor("|          つば吐き|")) << player.output();
    player.send("k");
    ASSERT_TRUE(exitedWith(player.wait(), 0)) << player.output();
    EXPECT_EQ(player.output().find(WORLD_TABLE), std::string::npos);
    EXPECT_EQ(fileBytes(scratch + "/quelp.dat").substr(0, 9), TSUBAHAKI_IN_CP932) << "kept in the local table";
    const auto watched = watcher.wait(seconds(10));
    EXPECT_TRUE(exitedWith(watched, 2)) << watcher.output();
    EXPECT_NE(watcher.output().find("tsubahaki: the server closed the link before the run ended"), std::string::npos)
        << watcher.output();
}

// A port nobody listens on now, for the TLS endpoint, which cannot tell the one it took.
std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

bool accepts(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return connected;
}

int runCommand(const std::string& command) { return std::system(command.c_str()); }

// socat in front of the server, speaking TLS with a certificate made for "localhost" by the test,
// as nginx would in front of a real one; stopped with the test.
class TlsEndpoint {
public:
    TlsEndpoint(const std::string& dir, std::uint16_t serverPort) : port_(freePort()), cert_(dir + "/cert.pem") {
        const std::string key = dir + "/key.pem";
        if (runCommand("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -addext "
                       "subjectAltName=DNS:localhost -keyout " + key + " -out " + cert_ + " 2>/dev/null") != 0) {
            throw std::runtime_error("openssl req failed");
        }
        const std::string listen = "OPENSSL-LISTEN:" + std::to_string(port_) + ",bind=127.0.0.1,reuseaddr,fork,cert=" +
                                   cert_ + ",key=" + key + ",verify=0";
        const std::string to = "TCP:127.0.0.1:" + std::to_string(serverPort);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execlp("socat", "socat", listen.c_str(), to.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (auto end = std::chrono::steady_clock::now() + seconds(10); !accepts(port_);) {
            if (std::chrono::steady_clock::now() > end) throw std::runtime_error("socat does not listen");
            std::this_thread::sleep_for(milliseconds(20));
        }
    }
    ~TlsEndpoint() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    std::uint16_t port() const { return port_; }
    const std::string& certificate() const { return cert_; }

private:
    std::uint16_t port_;
    std::string cert_;
    pid_t pid_ = -1;
};

// Through TLS the game trusts what the system's store, or SSL_CERT_FILE, vouches for, for the host
// it asked for, and nothing else; a whole run is played over wss:// to the world table.
TEST_F(OnlineE2eTest, OverTlsTheServerIsTrustedOnlyForTheCertificateAndHostVouchedFor) {
    const TlsEndpoint tls(scratch, server->port());
    const std::string port = std::to_string(tls.port());
    const std::string trusted = "SSL_CERT_FILE=" + tls.certificate();
    struct Case {
        std::string url;
        bool trust;
        int status;
        std::string said;
    };
    const std::vector<Case> cases{
        {"https://localhost:" + port, true, 0, "no run is being played on https://localhost:" + port},
        {"wss://localhost:" + port, false, 2, "certificate verify failed"},
        {"https://127.0.0.1:" + port, true, 2, "certificate verify failed"},
    };
    for (const Case& c : cases) {
        RunOptions options = game({"--watch", c.url});
        if (c.trust) options.environment.push_back(trusted);
        const PlainRun run = runPlain(options);
        EXPECT_EQ(exitCode(run.status), c.status) << c.url << ": " << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.url << ": " << run.output;
    }
    RunOptions options = game({"--server", "wss://localhost:" + port, "--display=none"});
    options.environment.push_back(trusted);
    PtyProcess player(options);
    ASSERT_TRUE(player.waitFor(GREETING)) << player.output();
    const std::string id = liveRun();
    player.send("qz" + collapseKeys());
    player.send("k");
    ASSERT_TRUE(player.waitFor("world table of localhost port " + port)) << player.output();
    player.send("k");
    ASSERT_TRUE(exitedWith(player.wait(), 0)) << player.output();
    EXPECT_EQ(player.output().find("playing offline"), std::string::npos) << player.output();
    const auto run = getJson("/api/runs/" + id);
    EXPECT_EQ(run.at("outcome"), "finished") << json::serialize(run);
    EXPECT_EQ(run.at("live"), true) << json::serialize(run);
}

}  // namespace
}  // namespace tsubahaki::e2e
