/*
 * Posts runs to the server over many connections until a deadline and counts the answers by
 * status. driveUploads spawns one uploader coroutine per connection on an io_context run by
 * several threads; they share one Uploads, which hands out the seeds and holds the counts. An
 * uploader waits for each answer before it plays and posts the next run, and one that throws ends
 * there and is counted under 0.
 */
#include "upload_load.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "connections.h"
#include "server/proof/run_proof.h"

namespace tsubahaki::bench::load {
namespace {

using Clock = std::chrono::steady_clock;
namespace http = beast::http;

struct Uploads {
    const ShiftKeys& keys;
    std::uint16_t port;
    Clock::time_point deadline;
    // Atomic because uploaders on different threads draw from it; no two uploads share a seed
    // until it wraps.
    std::atomic<std::uint32_t> nextSeed{1};
    std::atomic<std::uint64_t> verified{0};
    std::mutex otherMutex;
    std::map<int, std::uint64_t> other;
};

http::request<http::string_body> uploadRequest(Uploads& uploads) {
    const auto seed = uploads.nextSeed++;
    // The shift is played here, on an io thread and within the measured time.
    const auto file = server::proof::replayFile(seed, playShift(uploads.keys, seed));
    http::request<http::string_body> request{http::verb::post, "/api/replays", 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/octet-stream");
    request.body().assign(file.begin(), file.end());
    request.keep_alive(true);
    // Sets the content length from the body, so it comes after the body is filled.
    request.prepare_payload();
    return request;
}

asio::awaitable<void> uploader(Uploads& uploads, int index) {
    beast::tcp_stream stream(co_await connectFrom(sourceAddress(3, index), uploads.port));
    beast::flat_buffer buffer;
    // Looked at only between uploads: one begun before the deadline is still finished and counted,
    // so the measured seconds can exceed the time asked for.
    while (Clock::now() < uploads.deadline) {
        auto request = uploadRequest(uploads);
        co_await http::async_write(stream, request, asio::use_awaitable);
        http::response<http::string_body> response;
        co_await http::async_read(stream, buffer, response, asio::use_awaitable);
        if (response.result() == http::status::ok) {
            ++uploads.verified;
            continue;
        }
        // Released at the end of the loop body, before the next co_await, so no coroutine is
        // suspended holding it.
        std::lock_guard lock(uploads.otherMutex);
        ++uploads.other[static_cast<int>(response.result_int())];
    }
}

}  // namespace

UploadFigures driveUploads(const UploadLoad& load, const ShiftKeys& keys, std::uint16_t port) {
    const auto begin = Clock::now();
    Uploads uploads{keys, port, begin + std::chrono::seconds(load.seconds), {1}, {0}, {}, {}};
    asio::io_context io;
    for (int i = 0; i < load.connections; ++i)
        asio::co_spawn(asio::make_strand(io), uploader(uploads, i), [&uploads](std::exception_ptr failure) {
            if (!failure) return;
            std::lock_guard lock(uploads.otherMutex);
            ++uploads.other[0];  // the connection failed
        });
    std::vector<std::thread> threads;
    for (int i = 0; i < load.threads; ++i) threads.emplace_back([&io] { io.run(); });
    // run() returns once every uploader has ended, so after the joins nothing else touches uploads
    // and it can be read without the lock.
    for (auto& thread : threads) thread.join();
    UploadFigures figures{uploads.verified, uploads.other, std::chrono::duration<double>(Clock::now() - begin).count()};
    return figures;
}

}  // namespace tsubahaki::bench::load
