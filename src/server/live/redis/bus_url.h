#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tsubahaki::server::live::redis {

// Where the instances meet, as --bus names it: redis://[USER@]HOST[:PORT][/DB].
struct BusUrl {
    std::string host;
    int port = 6379;
    int database = 0;
    std::string user;  // "" for Redis's default user
};

// Nothing, with the reason, for another scheme or a URL that carries a password: one given there
// came from the command line, where every user's ps shows it. The reason never repeats the URL.
std::optional<BusUrl> parseBusUrl(std::string_view url, std::string& error);

}  // namespace tsubahaki::server::live::redis
