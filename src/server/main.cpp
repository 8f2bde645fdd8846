// tsubahaki-server: the game's HTTP and WebSocket server.
#include <boost/asio/signal_set.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "server/http/server.h"
#include "server/store/open/open_run_store.h"

namespace {

using tsubahaki::server::http::ServerOptions;

constexpr const char* USAGE =
    "usage: tsubahaki-server [--port N] [--listen ADDR] [--data DIR] [--site DIR] [--database URL]\n"
    "                        [--database-password-file FILE] [--bus URL] [--trusted-proxy ADDR]\n"
    "                        [--operator-token-file FILE] [--help] [--version]\n";

// What the command line gave. An empty database or token file means the option was not given, and
// the functions below then look elsewhere.
struct Options {
    ServerOptions server;
    std::string data = "./server-data";
    std::string database;
    std::string bus;
    std::string databasePasswordFile;
    std::string tokenFile;
};

// Throws when the file cannot be opened; an empty file gives an empty string. Spaces and carriage
// returns at the line's end are dropped, so a file with Windows line ends gives the same value;
// leading spaces stay.
std::string firstLine(const std::string& path, const std::string& what) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the " + what + " file " + path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// The options; exits for --help, --version and anything it does not take.
Options parse(int argc, char** argv) {
    Options o;
    o.server.gameVersion = TSUBAHAKI_VERSION;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") std::cout << USAGE, std::exit(0);
        if (option == "--version") std::cout << "tsubahaki-server " TSUBAHAKI_VERSION "\n", std::exit(0);
        // Whatever is left takes a value, so an option that comes last is a usage error, known or
        // not.
        if (i + 1 >= argc) std::cerr << USAGE, std::exit(2);
        const std::string value = argv[++i];
        if (option == "--port") {
            // strtol stops at the first character it cannot use, so 80x would pass as 80 without
            // the look at the digits, which also refuses a sign. A number too large for a long
            // comes back as the largest one and fails the range check.
            const long port = std::strtol(value.c_str(), nullptr, 10);
            if (value.find_first_not_of("0123456789") != std::string::npos || port > 65535)
                std::cerr << "tsubahaki-server: the port is a number from 0 to 65535\n", std::exit(2);
            o.server.port = static_cast<std::uint16_t>(port);
        } else if (option == "--listen") o.server.listen = value;
        else if (option == "--data") o.data = value;
        else if (option == "--site") o.server.site = value;
        else if (option == "--database") o.database = value;
        else if (option == "--database-password-file") o.databasePasswordFile = value;
        else if (option == "--bus") o.bus = value;
        else if (option == "--trusted-proxy") o.server.trustedProxy = value;
        else if (option == "--operator-token-file") o.tokenFile = value;
        else std::cerr << USAGE, std::exit(2);
    }
    return o;
}

std::string operatorToken(const Options& o) {
    // A file named on the command line wins over the environment, even when its first line is
    // empty.
    if (!o.tokenFile.empty()) return firstLine(o.tokenFile, "operator token");
    const char* fromEnvironment = std::getenv("TSUBAHAKI_OPERATOR_TOKEN");
    return fromEnvironment ? fromEnvironment : "";
}

// The store --database names, or the SQLite file of the data directory; a password only from a
// file, never the command line, where every user's ps shows it.
std::unique_ptr<tsubahaki::server::store::RunStore> openStore(const Options& o) {
    std::optional<std::string> password;
    if (!o.databasePasswordFile.empty()) password = firstLine(o.databasePasswordFile, "database password");
    if (!o.database.empty()) return tsubahaki::server::store::openRunStore(o.database, password);
    std::filesystem::create_directories(o.data);
    return tsubahaki::server::store::openRunStore("sqlite:" + (std::filesystem::path(o.data) / "tsubahaki.db").string(),
                                                   password);
}

int serve(Options o) {
    if (!o.bus.empty()) throw std::runtime_error("--bus is not built yet");
    o.server.operatorToken = operatorToken(o);
    const auto openedStore = openStore(o);
    tsubahaki::server::store::RunStore& store = *openedStore;
    // Like the store and the clock, made before the server that is handed it, and so destroyed
    // after it.
    tsubahaki::server::live::InProcessBus bus;
    tsubahaki::server::http::SystemServerClock clock;
    // hardware_concurrency may answer 0 when it cannot tell; the clamp makes that 2, and 16
    // becomes 4.
    o.server.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    tsubahaki::server::http::Server server(o.server, store, bus, clock);
    const auto port = server.start();
    std::cout << "tsubahaki-server listening on " << o.server.listen << " port " << port << std::endl;
    // server.run() holds this thread, so the signals get a context and a thread of their own.
    boost::asio::io_context signals;
    boost::asio::signal_set stops(signals, SIGTERM, SIGINT);
    stops.async_wait([&](const boost::system::error_code&, int) { server.stop(); });
    std::thread signalThread([&] { signals.run(); });
    server.run();
    // If run() ended without a signal, the wait is still pending, and the join below would hang
    // without this.
    signals.stop();
    signalThread.join();
    std::clog << "tsubahaki-server stopped" << std::endl;
    return 0;
}

}  // namespace

// Exit status 0 is an ordinary stop, --help or --version, 1 a failure told on stderr, and 2 a
// command line that was not taken.
int main(int argc, char** argv) {
    try {
        return serve(parse(argc, argv));
    } catch (const std::exception& failure) {
        std::cerr << "tsubahaki-server: " << failure.what() << "\n";
        return 1;
    }
}
