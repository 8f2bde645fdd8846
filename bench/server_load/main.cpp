// tsubahaki_server_load: the server under load on loopback. Live players stream a recorded shift
// at the game's pace while watchers follow them; watchers of runs held still, for the memory a
// watcher takes; then uploads of distinct replays to the server
// pinned to one core. Prints the figures; see docs/server.md, "Under load".

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "live_load.h"
#include "memory_load.h"
#include "upload_load.h"

namespace {

using namespace tsubahaki::bench::load;

constexpr const char* USAGE =
    "usage: tsubahaki_server_load [--players N] [--watchers N] [--seconds N] [--threads N]\n"
    "                             [--upload-seconds N] [--upload-connections N] [--upload-cpu N]\n"
    "                             [--memory-runs N] [--only live|memory|uploads] [--replay FILE]\n"
    "                             [--server PROGRAM]\n"
    "                             [--scratch DIR] (where the server started here keeps its data; default $TMPDIR)\n"
    "                             [--port N --pid PID]   (a server already running, instead of one started)\n";

struct Options {
    LiveLoad live;
    MemoryLoad memory;
    UploadLoad uploads;
    std::optional<int> uploadCpu;
    std::string only;
    std::string replay = TSUBAHAKI_SOURCE_DIR "/docs/shift.rep";
    std::string program = TSUBAHAKI_SERVER_PROGRAM;
    std::string scratchIn = std::filesystem::temp_directory_path().string();
    std::uint16_t port = 0;
    pid_t pid = 0;
};

int number(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        std::cerr << USAGE, std::exit(2);
    return std::stoi(text);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") std::cout << USAGE, std::exit(0);
        if (i + 1 >= argc) std::cerr << USAGE, std::exit(2);
        const std::string value = argv[++i];
        if (option == "--players") o.live.players = number(value);
        else if (option == "--watchers") o.live.watchers = o.memory.watchers = number(value);
        else if (option == "--memory-runs") o.memory.runs = number(value);
        else if (option == "--seconds") o.live.seconds = number(value);
        else if (option == "--threads") o.live.threads = o.memory.threads = o.uploads.threads = number(value);
        else if (option == "--upload-seconds") o.uploads.seconds = number(value);
        else if (option == "--upload-connections") o.uploads.connections = number(value);
        else if (option == "--upload-cpu") o.uploadCpu = number(value);
        else if (option == "--only") o.only = value;
        else if (option == "--replay") o.replay = value;
        else if (option == "--server") o.program = value;
        else if (option == "--scratch") o.scratchIn = value;
        else if (option == "--port") o.port = static_cast<std::uint16_t>(number(value));
        else if (option == "--pid") o.pid = number(value);
        else std::cerr << USAGE, std::exit(2);
    }
    return o;
}

// Every connection is a descriptor here and one in the server: raise the limit to the hard one
// (the server started here inherits it) and say when even that is short.
void raiseDescriptorLimit(int needed) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("getrlimit failed");
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("setrlimit failed");
    std::printf("descriptors: %d needed, %llu allowed\n", needed, static_cast<unsigned long long>(limit.rlim_cur));
    if (limit.rlim_cur < static_cast<rlim_t>(needed))
        std::printf("  too few: raise the hard limit (ulimit -Hn, or LimitNOFILE) to at least %d\n", needed);
}

std::string scratchDirectory(const std::string& in) {
    std::string pattern = (std::filesystem::path(in) / "tsubahaki-load-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

ServerUnderTest serverFor(const Options& o, const std::string& scratch, const std::string& name,
                          std::optional<int> cpu) {
    if (o.port != 0) return ServerUnderTest::attach(o.port, o.pid);
    std::filesystem::create_directories(scratch + "/" + name);
    return ServerUnderTest::start(o.program, scratch + "/" + name, cpu);
}

void printLive(const LiveLoad& load, const LiveFigures& f) {
    std::printf("live: %d players, %d watchers, %d s\n", load.players, load.watchers, load.seconds);
    std::printf("  key to watcher: p50 %.1f ms, p99 %.1f ms, max %.1f ms (%llu deliveries)\n", f.p50Ms, f.p99Ms,
                f.mostMs, static_cast<unsigned long long>(f.delays));
    std::printf("  watches to the end: %llu, with other answers than the player's: %llu (%llu answers lost), "
                "cut off: %llu\n",
                static_cast<unsigned long long>(f.watches), static_cast<unsigned long long>(f.watchesWrong),
                static_cast<unsigned long long>(f.answersLost), static_cast<unsigned long long>(f.watchesCut));
    std::printf("  runs finished: %llu (%llu live), player failures: %llu\n",
                static_cast<unsigned long long>(f.runsFinished), static_cast<unsigned long long>(f.runsLive),
                static_cast<unsigned long long>(f.playerFailures));
    for (const auto& [code, count] : f.refusals)
        std::printf("  refused %s: %llu\n", code.c_str(), static_cast<unsigned long long>(count));
    std::printf("  server CPU: %.2f cores; this program: %.2f cores\n", f.serverCores, f.clientCores);
    std::printf("  load average: %s before, %s after\n", f.loadBefore.c_str(), f.loadAfter.c_str());
}

void printMemory(const MemoryLoad& load, const MemoryFigures& f) {
    std::printf("memory: %d watchers of %d runs held still\n", load.watchers, load.runs);
    const double perWatcher =
        f.watching > 0 ? static_cast<double>(f.residentWithKb - f.residentWithoutKb) / f.watching : 0;
    std::printf("  server memory: %lld KB with %d runs held, %lld KB with %d watching: %.1f KB a watcher\n",
                static_cast<long long>(f.residentWithoutKb), f.runsHeld, static_cast<long long>(f.residentWithKb),
                f.watching, perWatcher);
    std::printf("  load average: %s before, %s after\n", f.loadBefore.c_str(), f.loadAfter.c_str());
}

void printUploads(const UploadLoad& load, std::optional<int> cpu, const UploadFigures& f) {
    std::printf("uploads: %d connections, %d s, server %s\n", load.connections, load.seconds,
                cpu ? ("pinned to CPU " + std::to_string(*cpu)).c_str() : "not pinned");
    std::printf("  verified and stored: %llu, %.0f a second\n", static_cast<unsigned long long>(f.verified),
                static_cast<double>(f.verified) / f.seconds);
    for (const auto& [status, count] : f.otherAnswers)
        std::printf("  answered %d: %llu\n", status, static_cast<unsigned long long>(count));
    std::printf("  load average: %s\n", loadAverage().c_str());
}

int benchmark(Options o) {
    const auto keys = readShiftKeys(o.replay);
    raiseDescriptorLimit(o.live.players + o.live.watchers + o.uploads.connections + 64);
    std::printf("machine: %ld cores, load average %s\n", sysconf(_SC_NPROCESSORS_ONLN), loadAverage().c_str());
    const std::string scratch = scratchDirectory(o.scratchIn);
    std::printf("server data in %s\n", scratch.c_str());
    if (o.only.empty() || o.only == "live") {
        const auto server = serverFor(o, scratch, "live", std::nullopt);
        printLive(o.live, driveLiveLoad(o.live, keys, server));
    }
    if (o.only.empty() || o.only == "memory") {
        const auto server = serverFor(o, scratch, "memory", std::nullopt);
        printMemory(o.memory, measureWatcherMemory(o.memory, keys, server));
    }
    if (o.only.empty() || o.only == "uploads") {
        if (!o.uploadCpu && o.port == 0) o.uploadCpu = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) - 1;
        const auto server = serverFor(o, scratch, "uploads", o.port ? std::nullopt : o.uploadCpu);
        printUploads(o.uploads, o.uploadCpu, driveUploads(o.uploads, keys, server.port()));
    }
    std::filesystem::remove_all(scratch);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return benchmark(parse(argc, argv));
    } catch (const std::exception& failure) {
        std::cerr << "tsubahaki_server_load: " << failure.what() << "\n";
        return 1;
    }
}
