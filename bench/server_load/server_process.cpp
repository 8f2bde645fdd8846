/*
 * Starts the server as a child process, learns its port from the first line it prints, stops it
 * again, and reads memory and CPU figures from /proc. The parent blocks in readPort until that
 * line is in, so an object that start returns has its port. Ownership of the child moves with the
 * object, and only an owning object's destructor signals and reaps it. The /proc readers take a
 * plain process id, so they work for an attached server too.
 */
#include "server_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tsubahaki::bench::load {
namespace {

// Takes the reason from errno, so call it before anything else can overwrite that.
[[noreturn]] void failed(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// In the child: stdout to the pipe, stderr (a line per run) to the log, pinned, then the program.
[[noreturn]] void becomeServer(const std::string& program, const std::string& directory, std::optional<int> cpu,
                               int out) {
    const std::string log = directory + "/server.log";
    const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The copies dup2 makes do not carry O_CLOEXEC: stdout and stderr survive the exec while the
    // descriptors they came from close. _exit leaves the stdio buffers and exit handlers copied
    // from the parent alone.
    if (err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
    if (cpu) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(*cpu, &set);
        // Process id 0 means the caller, and the affinity is kept across execl, so the server
        // starts already pinned.
        if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(126);
    }
    const std::string data = directory + "/data";
    // Port 0 lets the system pick a free port, which is why the parent has to read it from the
    // output.
    execl(program.c_str(), program.c_str(), "--port", "0", "--listen", "127.0.0.1", "--data", data.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl fails. The pipe then closes with no line written, and readPort in
    // the parent throws.
    _exit(127);
}

// The server's first line: "tsubahaki-server listening on ADDR port N".
std::uint16_t readPort(int in) {
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t got = read(in, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed("reading the server's first line");
        // End of file ends the line as a newline does; without " port " in what came, the text
        // goes into the error below.
        if (got == 0 || c == '\n') break;
        line.push_back(c);
    }
    const auto at = line.rfind(" port ");
    if (at == std::string::npos) throw std::runtime_error("the server did not start: '" + line + "'");
    // 6 is the length of " port ", so "... port 8123" leaves "8123".
    return static_cast<std::uint16_t>(std::stoi(line.substr(at + 6)));
}

std::string statusField(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    if (!in) throw std::runtime_error("no process " + std::to_string(pid));
    // The colon is part of the match, so a longer field name with the same beginning is not taken.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0) return line.substr(name.size() + 1);
    throw std::runtime_error("no " + name + " in /proc/" + std::to_string(pid) + "/status");
}

}  // namespace

ServerUnderTest ServerUnderTest::start(const std::string& program, const std::string& directory,
                                       std::optional<int> cpu) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) failed("pipe");
    const pid_t pid = fork();
    if (pid < 0) failed("fork");
    if (pid == 0) becomeServer(program, directory, cpu, pipeEnds[1]);
    // The parent's write end has to go before the read: while it is open, a child that died early
    // would never show as end of file and readPort would wait forever.
    close(pipeEnds[1]);
    // Built before the port is known, so that if readPort throws, the destructor still stops the
    // child.
    ServerUnderTest server(0, pid, true);
    server.port_ = readPort(pipeEnds[0]);
    close(pipeEnds[0]);
    return server;
}

ServerUnderTest::ServerUnderTest(ServerUnderTest&& other) noexcept
    : port_(other.port_), pid_(other.pid_), owned_(other.owned_) {
    // Leaves a single owner, so the child is signalled and waited for once.
    other.owned_ = false;
}

ServerUnderTest::~ServerUnderTest() {
    if (!owned_) return;
    if (kill(pid_, SIGTERM) != 0) return;
    int status = 0;
    // Blocks until the child has exited; a wait broken off by a signal is taken up again.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

// stoll skips the leading blanks and stops at the unit: "   51200 kB" gives 51200.
std::int64_t residentKb(pid_t pid) { return std::stoll(statusField(pid, "VmRSS")); }

// utime and stime, the 14th and 15th fields, after the command's parenthesis.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command may itself hold spaces and parentheses, so the last ')' is the one that ends it.
    // Skipping it and the space after it makes the next word field 3, where the loop starts
    // counting.
    const auto close = text.rfind(')');
    if (!in && text.empty()) throw std::runtime_error("no process " + std::to_string(pid));
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoll(field);
        if (i == 15) system = std::stoll(field);
    }
    // Both are in clock ticks: 250 user and 50 system at 100 ticks a second are 3.0 seconds.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace tsubahaki::bench::load
