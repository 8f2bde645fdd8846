#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tsubahaki::e2e {

// An unprivileged user and group to run the program as, with no other groups: a root test's player.
struct Player {
    uid_t uid;
    gid_t gid;
};

struct RunOptions {
    std::vector<std::string> arguments;
    std::string program;           // empty: the game under test
    std::optional<Player> player;  // empty: as the test itself runs
    // The terminal's permission bits, set before the player is taken; its owner stays the test's.
    // So a terminal is left after su: still the owner's who logged in, whom the player is not.
    std::optional<mode_t> terminalMode;
    // Standard output on this terminal device instead, opened before the player is taken; the
    // program's own terminal stays its controlling one, where its keys come from and standard
    // error goes.
    std::string outputTerminal;
    // The program starts with only its standard descriptors open and at most this many in all, as
    // after `ulimit -n` in a shell.
    std::optional<rlim_t> descriptorLimit;
    // Files the program writes cannot grow past this many bytes, as after `ulimit -f` in a shell.
    std::optional<rlim_t> fileSizeLimit;
    // A real-time timer set last before the program starts, which it inherits: SIGALRM comes this
    // long after, while it is still starting up however fast the machine is.
    std::optional<std::chrono::microseconds> alarmAfter;
    std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    std::string workingDirectory;  // empty: a fresh directory of the process's own
    std::optional<std::string> stdinText;  // standard input from a pipe holding this, not the terminal
    std::string stdinFile;                 // standard input opened from this file (/dev/zero), when given
    // Without a terminal (runPlain): standard output, or standard error, written to this file
    // (made, or /dev/full) instead of going with the other into the run's output.
    std::string stdoutFile;
    std::string stderrFile;
    unsigned short columns = 100;
    unsigned short rows = 40;
    // Keeps the terminal open from this side too, so what is still queued for reading there can
    // be looked at after the program ends (see queuedInput).
    bool keepTerminalOpen = false;
    // The terminal's answers: each question's answer is sent the moment the program is read to ask
    // it, as a terminal answers (an empty list: a terminal that answers nothing).
    std::vector<std::pair<std::string, std::string>> answers;
};

// The built game running in a pseudo-terminal, driven as a player would: keys in, screen
// bytes out, and the terminal's mode observable from outside.
class PtyProcess {
public:
    explicit PtyProcess(const RunOptions& options);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    // Everything the program wrote so far (raw terminal bytes).
    const std::string& output();
    // Waits until the output contains text; false when it does not appear in time.
    bool waitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits until text appears after the first `after` in the output: the start-up questions
    // write a half block of their own before the greeting, so the picture is looked for after it.
    bool waitForAfter(const std::string& after, const std::string& text,
                      std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits until the output from byte `from` on contains text.
    bool waitForAfter(std::size_t from, const std::string& text,
                      std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits until the terminal's mode satisfies check.
    template <typename Check>
    bool waitForMode(Check check, std::chrono::milliseconds limit = std::chrono::seconds(20));

    void send(const std::string& bytes);
    void signal(int sig);
    // To the program's whole process group, as the terminal sends Ctrl+Z or a shell sends `fg`.
    void signalGroup(int sig);
    // Reads the program's output no faster than this from now on, as a slow link would.
    void limitReadRate(std::size_t bytesPerSecond);
    // Bytes typed into the terminal that nobody has read; needs keepTerminalOpen. Call it after
    // the program has ended: it puts the terminal in raw mode to see every byte.
    std::string queuedInput();
    termios mode() const;
    pid_t pid() const { return pid_; }
    // The device name of the program's terminal.
    std::string terminalName() const;
    // Where the program runs, and so where its ranking file lies.
    const std::string& directory() const { return directory_; }
    // The mode the terminal had before the program started.
    const termios& initialMode() const { return initialMode_; }

    // Waits for the program to end; the wait status, or empty when it did not end in time.
    std::optional<int> wait(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The same, reading none of its output meanwhile, as a terminal that has stopped reading.
    std::optional<int> waitWithoutReading(std::chrono::milliseconds limit);
    // Changes the window's size, as a player dragging its edge: the program gets SIGWINCH.
    void resize(unsigned short columns, unsigned short rows);

private:
    void pump(std::chrono::milliseconds limit);
    // Answers the questions in the output read since the last call.
    void answerQuestions();
    // Until the program ends, reading its output meanwhile or not; false when it does not end in time.
    bool waitForExit(std::chrono::milliseconds limit, bool reading);

    std::string directory_;
    bool ownsDirectory_ = false;
    termios initialMode_{};
    int master_ = -1;
    pid_t pid_ = -1;
    int slave_ = -1;
    std::size_t bytesPerSecond_ = 0;  // 0: as fast as the program writes
    std::chrono::steady_clock::time_point rateStart_;
    std::size_t readSinceRateStart_ = 0;
    std::string output_;
    std::vector<std::pair<std::string, std::string>> answers_;
    std::size_t answeredUpTo_ = 0;  // where in the output the questions are still to be looked for
    bool exited_ = false;
    int status_ = 0;
};

struct PlainRun {
    int status = 0;
    std::string output;  // standard output and standard error together
};

// Runs the game in a new session with no terminal at all, standard input from stdinText, in a
// fresh directory.
// A directory named blockingDirectory is made there first, when given.
PlainRun runWithoutTerminal(const std::vector<std::string>& arguments, const std::string& stdinText = "",
                            const std::string& blockingDirectory = "");

// As runWithoutTerminal, with every choice of options: their program, player, working directory
// (a fresh one when empty), environment and standard input.
PlainRun runPlain(const RunOptions& options);

// A file's whole contents; empty when it cannot be read.
std::string fileBytes(const std::string& path);

// A fresh temporary directory.
std::string makeScratchDirectory();

// How often part stands in text, no two overlapping.
std::size_t occurrences(const std::string& text, const std::string& part);

// The terminal settings that must come back exactly as they were.
bool sameMode(const termios& a, const termios& b);

// What a terminal that has the synchronized update answers (a VT220 by its device attributes, the
// mode reported reset): the frames go inside the bracket there.
std::vector<std::pair<std::string, std::string>> synchronizingTerminalAnswers();

// The path of the game binary under test.
std::string gameBinary();

template <typename Check>
bool PtyProcess::waitForMode(Check check, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (check(mode())) return true;
        pump(std::chrono::milliseconds(20));
    }
    return check(mode());
}

}  // namespace tsubahaki::e2e
