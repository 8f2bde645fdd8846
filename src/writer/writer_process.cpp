#include "writer/writer_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "writer/internal/table_service.h"

namespace tsubahaki::writer {
namespace {

// A dying game takes its writer along, even one its player has stopped; a game that died before
// the writer asked for that is seen at once, since the writer then has a new parent.
bool endWithTheGame(pid_t game) {
    return ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) == 0 && ::getppid() == game;
}

// A session of its own has no terminal: Ctrl+C, Ctrl+\, Ctrl+Z and a hangup are sent to the
// terminal's process groups, never to it. The same signals sent by hand are ignored too, and a
// game gone away mid-reply is a failed send, not a death.
bool leaveTheTerminal() {
    if (::setsid() < 0) return false;
    for (const int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP, SIGPIPE}) {
        if (::signal(signal, SIG_IGN) == SIG_ERR) return false;
    }
    return true;
}

bool closeFrom(unsigned int first, unsigned int last) { return first > last || ::close_range(first, last, 0) == 0; }

// Only the table and the socket stay open; the standard descriptors lead nowhere, so nothing of
// the writer's ever reaches the player's terminal, and nothing the game inherited is held on.
bool keepOnly(int table, int socket) {
    const int nowhere = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nowhere < 0) return false;
    for (int standard = 0; standard <= 2; ++standard) {
        if (::dup2(nowhere, standard) != standard) return false;
    }
    const auto low = static_cast<unsigned int>(std::min(table, socket));
    const auto high = static_cast<unsigned int>(std::max(table, socket));
    return closeFrom(3, low - 1) && closeFrom(low + 1, high - 1) && closeFrom(high + 1, UINT_MAX);
}

// The kernel starts a setgid program so already; the writer makes sure, since through a trace or a
// core its player could reach the table's descriptor.
bool stayUntraceable() { return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ::prctl(PR_GET_DUMPABLE) == 0; }

// A write past the soft limit would be cut short (or kill the writer with SIGXFSZ): the writer
// takes the hard one, which nobody but root can lower now, and says whether it holds the table.
bool takeWholeFileSizeLimit(bool& tableFits) {
    struct rlimit limit {};
    if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    tableFits = fileSizeLimitFits(limit.rlim_max);
    return true;
}

// The writer's whole life, in the forked child; it never returns into the game's code. Any step
// that fails ends it at once: the game's next request then fails and its result is said not kept.
[[noreturn]] void runWriter(pid_t game, int socket, ranking::RankingFile& table) {
    bool tableFits = false;
    const bool ready = endWithTheGame(game) && leaveTheTerminal() && keepOnly(table.descriptor(), socket) &&
                       stayUntraceable() && takeWholeFileSizeLimit(tableFits);
    if (!ready) ::_exit(1);
    TableService service(table, tableFits);
    serveTableRequests(socket, service);
    ::_exit(0);
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::optional<TableWriter> startTableWriter(ranking::RankingFile& table, std::string& error) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        error = systemError("cannot make the ranking table's socket");
        return std::nullopt;
    }
    io::FileDescriptor gameEnd(ends[0]);
    io::FileDescriptor writerEnd(ends[1]);
    const pid_t game = ::getpid();
    const pid_t writer = ::fork();
    if (writer < 0) {
        error = systemError("cannot start the ranking table's writer");
        return std::nullopt;
    }
    if (writer == 0) runWriter(game, writerEnd.get(), table);
    return TableWriter{std::move(gameEnd), writer};
}

}  // namespace tsubahaki::writer
