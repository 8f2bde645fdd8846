#include "pty_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace tsubahaki::e2e {

std::vector<std::pair<std::string, std::string>> synchronizingTerminalAnswers() {
    return {{"\x1b[c", "\x1b[?62;22c"}, {"\x1b[?2026$p", "\x1b[?2026;2$y"}};
}

std::string gameBinary() { return TSUBAHAKI_BINARY; }

namespace {

// A fresh pseudo-terminal's mode: the cooked mode a shell leaves for a program.
termios freshMode() {
    int master = -1;
    int slave = -1;
    termios mode{};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        tcgetattr(slave, &mode);
        close(master);
        close(slave);
    }
    return mode;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// In the child, before the program starts: the player asked for, if any. False when it cannot be.
bool becomePlayer(const RunOptions& options) {
    if (!options.player) return true;
    const Player& player = *options.player;
    return setgroups(0, nullptr) == 0 && setresgid(player.gid, player.gid, player.gid) == 0 &&
           setresuid(player.uid, player.uid, player.uid) == 0;
}

// In the child, before the player is taken: the terminal's mode bits and standard output's
// terminal as asked. False when they cannot be.
bool arrangeTerminals(const RunOptions& options) {
    if (options.terminalMode && fchmod(STDOUT_FILENO, *options.terminalMode) != 0) return false;
    if (options.outputTerminal.empty()) return true;
    const int output = ::open(options.outputTerminal.c_str(), O_RDWR | O_NOCTTY);
    if (output < 0 || dup2(output, STDOUT_FILENO) < 0) return false;
    close(output);
    return true;
}

// In the child, last before the program starts: the descriptor limit asked for, if any, with
// nothing open beyond the standard three, as a shell starts a program.
bool limitDescriptors(const RunOptions& options) {
    if (!options.descriptorLimit) return true;
    const rlimit limit{*options.descriptorLimit, *options.descriptorLimit};
    return close_range(3, ~0U, 0) == 0 && setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// In the child: the file-size limit asked for, if any. The hard limit stays, as `ulimit -S -f`.
bool limitFileSize(const RunOptions& options) {
    if (!options.fileSizeLimit) return true;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    limit.rlim_cur = *options.fileSizeLimit;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// In the child, the very last thing before the program starts: the timer asked for, if any.
bool startAlarm(const RunOptions& options) {
    if (!options.alarmAfter) return true;
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(options.alarmAfter->count() / 1000000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(options.alarmAfter->count() % 1000000);
    return setitimer(ITIMER_REAL, &timer, nullptr) == 0;
}

std::string programOf(const RunOptions& options) { return options.program.empty() ? gameBinary() : options.program; }

// In the child: fd written to path instead, when one is given. False when it cannot be opened.
bool redirect(int fd, const std::string& path) {
    if (path.empty()) return true;
    const int opened = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return opened >= 0 && ::dup2(opened, fd) == fd;
}

}  // namespace

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

std::string makeScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tsubahaki-e2e-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string("/nonexistent");
}

PtyProcess::PtyProcess(const RunOptions& options)
    : directory_(options.workingDirectory.empty() ? makeScratchDirectory() : options.workingDirectory),
      ownsDirectory_(options.workingDirectory.empty()),
      initialMode_(freshMode()),
      answers_(options.answers) {
    winsize size{};
    size.ws_col = options.columns;
    size.ws_row = options.rows;
    int input[2] = {-1, -1};
    if (options.stdinText && ::pipe(input) != 0) return;
    pid_ = forkpty(&master_, nullptr, &initialMode_, &size);
    if (pid_ == 0) {
        if (options.stdinText) {
            dup2(input[0], STDIN_FILENO);
            close(input[0]);
            close(input[1]);
        }
        if (!options.stdinFile.empty()) {
            const int file = ::open(options.stdinFile.c_str(), O_RDONLY);
            if (file < 0 || dup2(file, STDIN_FILENO) < 0) _exit(125);
            close(file);
        }
        if (!arrangeTerminals(options)) _exit(123);
        if (!becomePlayer(options)) _exit(124);
        if (chdir(directory_.c_str()) != 0) _exit(126);
        std::vector<std::string> args = {programOf(options)};
        args.insert(args.end(), options.arguments.begin(), options.arguments.end());
        std::vector<std::string> env = options.environment;
        if (!limitDescriptors(options)) _exit(122);
        if (!limitFileSize(options)) _exit(121);
        if (!startAlarm(options)) _exit(120);
        execve(args[0].c_str(), pointers(args).data(), pointers(env).data());
        _exit(127);
    }
    if (options.keepTerminalOpen && pid_ > 0) slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (options.stdinText) {
        close(input[0]);
        if (::write(input[1], options.stdinText->data(), options.stdinText->size()) < 0) output_ += "(stdin write failed)";
        close(input[1]);
    }
}

PtyProcess::~PtyProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    std::error_code ignored;
    if (ownsDirectory_) std::filesystem::remove_all(directory_, ignored);
}

void PtyProcess::pump(std::chrono::milliseconds limit) {
    char buffer[4096];
    std::size_t want = sizeof buffer;
    if (bytesPerSecond_ > 0) {
        // Reads only what the rate allows by now, and otherwise waits as a slow link would.
        const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - rateStart_).count();
        const auto allowed = static_cast<std::size_t>(elapsed * static_cast<double>(bytesPerSecond_));
        want = std::min(want, allowed - std::min(allowed, readSinceRateStart_));
        if (want == 0) {
            std::this_thread::sleep_for(std::min(limit, std::chrono::milliseconds(5)));
            return;
        }
    }
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(limit.count())) <= 0) return;
    const ssize_t n = read(master_, buffer, want);
    if (n <= 0) return;
    output_.append(buffer, static_cast<std::size_t>(n));
    readSinceRateStart_ += static_cast<std::size_t>(n);
    answerQuestions();
}

// A question cut off at the end of what was read is looked for again once the rest is in.
void PtyProcess::answerQuestions() {
    for (; answeredUpTo_ < output_.size(); ++answeredUpTo_) {
        const std::string_view rest = std::string_view(output_).substr(answeredUpTo_);
        const auto cutOff = [&](const auto& asked) {
            return rest.size() < asked.first.size() && std::string_view(asked.first).starts_with(rest);
        };
        if (std::any_of(answers_.begin(), answers_.end(), cutOff)) return;
        for (const auto& [question, answer] : answers_) {
            if (rest.starts_with(question)) send(answer);
        }
    }
}

void PtyProcess::limitReadRate(std::size_t bytesPerSecond) {
    bytesPerSecond_ = bytesPerSecond;
    rateStart_ = std::chrono::steady_clock::now();
    readSinceRateStart_ = 0;
}

std::string PtyProcess::queuedInput() {
    if (slave_ < 0) return "(the terminal was not kept open)";
    termios raw = mode();
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    std::string queued;
    char buffer[256];
    ssize_t n;
    while ((n = read(slave_, buffer, sizeof buffer)) > 0) queued.append(buffer, static_cast<std::size_t>(n));
    return queued;
}

const std::string& PtyProcess::output() {
    pump(std::chrono::milliseconds(0));
    return output_;
}

bool PtyProcess::waitFor(const std::string& text, std::chrono::milliseconds limit) {
    return waitForAfter(0, text, limit);
}

bool PtyProcess::waitForAfter(std::size_t from, const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (output_.find(text, from) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pump(std::chrono::milliseconds(20));
    }
    return true;
}

bool PtyProcess::waitForAfter(const std::string& after, const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::size_t from = output_.find(after);
        if (from != std::string::npos && output_.find(text, from + after.size()) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pump(std::chrono::milliseconds(20));
    }
}

std::string PtyProcess::terminalName() const {
    const char* name = ptsname(master_);
    return name ? name : "";
}

void PtyProcess::send(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) < 0) return;
}

void PtyProcess::signal(int sig) { kill(pid_, sig); }

// The program leads its own session, so its process group has its pid.
void PtyProcess::signalGroup(int sig) { killpg(pid_, sig); }

termios PtyProcess::mode() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
}

std::optional<int> PtyProcess::wait(std::chrono::milliseconds limit) {
    if (!waitForExit(limit, true)) return std::nullopt;
    pump(std::chrono::milliseconds(50));
    return status_;
}

std::optional<int> PtyProcess::waitWithoutReading(std::chrono::milliseconds limit) {
    if (!waitForExit(limit, false)) return std::nullopt;
    return status_;
}

bool PtyProcess::waitForExit(std::chrono::milliseconds limit, bool reading) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exited_) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            exited_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (reading) pump(std::chrono::milliseconds(10));
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void PtyProcess::resize(unsigned short columns, unsigned short rows) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    ioctl(master_, TIOCSWINSZ, &size);
}

PlainRun runWithoutTerminal(const std::vector<std::string>& arguments, const std::string& stdinText,
                            const std::string& blockingDirectory) {
    RunOptions options;
    options.arguments = arguments;
    options.environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    options.stdinText = stdinText;
    options.workingDirectory = makeScratchDirectory();
    if (!blockingDirectory.empty()) {
        std::filesystem::create_directory(options.workingDirectory + "/" + blockingDirectory);
    }
    const PlainRun run = runPlain(options);
    std::error_code ignored;
    std::filesystem::remove_all(options.workingDirectory, ignored);
    return run;
}

PlainRun runPlain(const RunOptions& options) {
    int pipeFds[2];
    int inputFds[2];
    PlainRun run;
    if (pipe(pipeFds) != 0 || pipe(inputFds) != 0) return run;
    const bool ownsDirectory = options.workingDirectory.empty();
    const std::string directory = ownsDirectory ? makeScratchDirectory() : options.workingDirectory;
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();  // no controlling terminal from here on
        if (!becomePlayer(options)) _exit(124);
        if (chdir(directory.c_str()) != 0) _exit(126);
        dup2(inputFds[0], STDIN_FILENO);
        close(inputFds[1]);
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        if (!redirect(STDOUT_FILENO, options.stdoutFile) || !redirect(STDERR_FILENO, options.stderrFile)) _exit(125);
        std::vector<std::string> args = {programOf(options)};
        args.insert(args.end(), options.arguments.begin(), options.arguments.end());
        std::vector<std::string> env = options.environment;
        execve(args[0].c_str(), pointers(args).data(), pointers(env).data());
        _exit(127);
    }
    close(pipeFds[1]);
    close(inputFds[0]);
    const std::string input = options.stdinText.value_or("");
    if (!input.empty() && write(inputFds[1], input.data(), input.size()) < 0) run.status = -1;
    close(inputFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    waitpid(pid, &run.status, 0);
    std::error_code ignored;
    if (ownsDirectory) std::filesystem::remove_all(directory, ignored);
    return run;
}

bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace tsubahaki::e2e
