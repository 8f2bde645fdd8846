/*
 * Turns a request target into a file under the site's root and that file into a response.
 * serveSite resolves the root, sitePath checks and decodes the target, and the result is resolved
 * again to see that it is still inside the root before fileResponse reads it. The helpers report a
 * refusal by throwing Refused, which serveSite turns into a short text answer. Nothing is cached
 * here: each request reads, hashes and, where accepted, compresses the file anew.
 */
#include "server/http/static_site.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "server/proof/sha256.h"

namespace tsubahaki::server::http {
namespace beast_http = boost::beast::http;
namespace {

// Everything is denied first and then allowed piece by piece; 'wasm-unsafe-eval' lets the page
// compile WebAssembly without allowing eval of JavaScript. A new kind of resource needs its own
// entry here.
constexpr const char* POLICY =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// Endings are matched exactly, case included; one that is not listed is sent as
// application/octet-stream.
const std::map<std::string, std::string>& types() {
    static const std::map<std::string, std::string> TYPES{
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"}, {".json", "application/json"}, {".txt", "text/plain; charset=utf-8"},
        {".svg", "image/svg+xml"}, {".png", "image/png"}, {".ico", "image/x-icon"}};
    return TYPES;
}

// Images such as .png are left out because they are compressed already. A kind listed here also
// gets a Vary header.
bool compressible(const std::string& ending) {
    static const char* const KINDS[] = {".html", ".js", ".mjs", ".css", ".wasm", ".json", ".txt", ".svg"};
    return std::any_of(std::begin(KINDS), std::end(KINDS), [&](const char* k) { return ending == k; });
}

// Not derived from std::exception, so it has to be caught by its own type.
struct Refused {
    beast_http::status status;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes once only, so "%2541" becomes "%41" and not "A". A "+" stays a plus.
std::string unescape(std::string_view raw) {
    std::string path;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            path.push_back(raw[i]);
            continue;
        }
        // Both digits must be there: "%4" at the end has i + 2 equal to the size and is refused.
        if (i + 2 >= raw.size() || hexValue(raw[i + 1]) < 0 || hexValue(raw[i + 2]) < 0) throw Refused{beast_http::status::bad_request};
        path.push_back(static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2])));
        i += 2;
    }
    return path;
}

bool validUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE2 >> 4 is 14, so 3 bytes. A stray continuation byte,
        // or 0xF8 and above, gives 0 and fails.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// The file a target names, by the same rules as the page's own development server.
std::filesystem::path sitePath(const std::filesystem::path& root, std::string_view target) {
    const std::string_view raw = target.substr(0, target.find_first_of("?#"));
    std::string lowered(raw);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    // Escaped slashes are looked for before decoding, because afterwards "/a%2Fb" could not be
    // told from "/a/b". The lowered copy catches both "%2F" and "%2f".
    if (raw.empty() || raw[0] != '/' || lowered.find("%2f") != std::string::npos ||
        lowered.find("%5c") != std::string::npos || raw.find('\\') != std::string_view::npos)
        throw Refused{beast_http::status::bad_request};
    const std::string path = unescape(raw);
    // A zero byte would end the name early in the system calls that open the file.
    if (!validUtf8(path) || path.find('\0') != std::string::npos) throw Refused{beast_http::status::bad_request};
    if (path == "/") return root / "index.html";
    std::filesystem::path file = root;
    for (std::size_t start = 1;;) {
        const auto end = path.find('/', start);
        // On the last segment end is npos, and the large count makes substr run to the end of the
        // path.
        const std::string segment = path.substr(start, end - start);
        // Checked on the decoded text, so "%2e%2e" is refused like "..".
        if (segment == "." || segment == "..") throw Refused{beast_http::status::bad_request};
        // Comes from a doubled or trailing slash: "/a/" gives "a" and then an empty segment, so
        // 404.
        if (segment.empty()) throw Refused{beast_http::status::not_found};
        file /= segment;
        if (end == std::string::npos) return file;
        start = end + 1;
    }
}

// An entry for gzip outranks "*": "gzip;q=0, *" refuses, while "*;q=0.5" accepts. A missing header
// arrives as empty text and refuses.
bool acceptsGzip(std::string_view header) {
    std::map<std::string, double> weights;
    std::stringstream items{std::string(header)};
    for (std::string item; std::getline(items, item, ',');) {
        std::stringstream parts(item);
        std::string name;
        std::getline(parts, name, ';');
        name.erase(std::remove_if(name.begin(), name.end(), ::isspace), name.end());
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        double weight = 1.0;
        for (std::string parameter; std::getline(parts, parameter, ';');) {
            parameter.erase(std::remove_if(parameter.begin(), parameter.end(), ::isspace), parameter.end());
            // atof gives 0 for text that is no number, which counts as a refusal.
            if (parameter.rfind("q=", 0) == 0 || parameter.rfind("Q=", 0) == 0) weight = std::atof(parameter.c_str() + 2);
        }
        if (!name.empty()) weights[name] = weight;
    }
    const auto gzip = weights.find("gzip");
    if (gzip != weights.end()) return gzip->second > 0;
    const auto any = weights.find("*");
    return any != weights.end() && any->second > 0;
}

// Returns an empty string on failure, which the caller takes as a sign to send the plain body.
std::string gzipped(const std::string& plain) {
    z_stream stream{};
    // For zlib, 31 is the largest window, 15, plus 16 to ask for a gzip header and trailer instead
    // of zlib's own.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Room for the worst case, so the single deflate call with Z_FINISH can complete; the surplus
    // is cut off by total_out.
    std::string packed(deflateBound(&stream, plain.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? packed : std::string{};
}

// Tags are compared with their quotes on. A "W/" prefix is dropped first, since a weak match is
// enough for If-None-Match.
bool notModified(const Request& request, const std::string& tag) {
    const auto given = request.find(beast_http::field::if_none_match);
    if (given == request.end()) return false;
    std::stringstream tags{std::string(given->value())};
    for (std::string t; std::getline(tags, t, ',');) {
        t.erase(std::remove_if(t.begin(), t.end(), ::isspace), t.end());
        if (t.rfind("W/", 0) == 0) t = t.substr(2);
        if (t == "*" || t == tag) return true;
    }
    return false;
}

Response fileResponse(const std::filesystem::path& file, const Request& request) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Refused{beast_http::status::not_found};
    std::string plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string ending = file.extension().string();
    const auto type = types().find(ending);
    // The closing quote waits until it is known whether "-gzip" belongs inside. The hash must be
    // taken before plain is moved into body.
    std::string tag = "\"" + proof::sha256Hex({reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()}).substr(0, 32);
    std::string body = std::move(plain);
    const bool mayPack = compressible(ending);
    if (mayPack && acceptsGzip(request[beast_http::field::accept_encoding])) {
        auto packed = gzipped(body);
        if (!packed.empty() && packed.size() < body.size()) {
            body = std::move(packed);
            // The packed and plain forms are different bytes, so each needs a tag of its own.
            tag += "-gzip";
        }
    }
    tag += "\"";
    Response response{notModified(request, tag) ? beast_http::status::not_modified : beast_http::status::ok,
                      request.version()};
    response.set(beast_http::field::cache_control, "no-cache");
    response.set(beast_http::field::etag, tag);
    // Set even when the plain form is sent, so that a shared cache does not hand one form to a
    // browser that asked for the other.
    if (mayPack) response.set(beast_http::field::vary, "Accept-Encoding");
    if (response.result() == beast_http::status::not_modified) return response;
    response.set(beast_http::field::content_type, type == types().end() ? "application/octet-stream" : type->second);
    // The hash part is hex digits, so "-gzip" is in the tag only when the body was packed.
    if (tag.find("-gzip") != std::string::npos) response.set(beast_http::field::content_encoding, "gzip");
    response.body() = std::move(body);
    return response;
}

}  // namespace

// serveSite does not add these itself, so they have to be put on its response separately. With
// nosniff the browser keeps to the declared type, which makes the table of types matter.
void addPageHeaders(Response& response) {
    response.set("Content-Security-Policy", POLICY);
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
    response.set("Cross-Origin-Opener-Policy", "same-origin");
    response.set(beast_http::field::server, "tsubahaki-server");
}

Response serveSite(const std::string& root, const Request& request) {
    try {
        if (root.empty()) throw Refused{beast_http::status::not_found};
        std::error_code failure;
        const auto realRoot = std::filesystem::canonical(root, failure);
        if (failure) throw Refused{beast_http::status::not_found};
        const auto file = sitePath(realRoot, request.target());
        // Resolves symbolic links but accepts a missing file, which then fails the regular-file
        // test and gives 404.
        const auto real = std::filesystem::weakly_canonical(file, failure);
        // Compares whole path components, not characters: with root /srv/site, the file
        // /srv/site-old/x stops at "site" and is refused, as is a link that leads outside.
        const auto [rootEnd, fileAt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
        if (failure || rootEnd != realRoot.end() || !std::filesystem::is_regular_file(real))
            throw Refused{beast_http::status::not_found};
        return fileResponse(real, request);
    } catch (const Refused& refused) {
        Response response{refused.status, request.version()};
        response.set(beast_http::field::content_type, "text/plain; charset=utf-8");
        response.body() = std::string(beast_http::obsolete_reason(refused.status)) + "\n";
        return response;
    }
}

}  // namespace tsubahaki::server::http
