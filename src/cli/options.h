#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tsubahaki::cli {

struct Options {
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the arguments were understood
};

ParsedOptions parseOptions(std::span<const std::string_view> arguments);

std::string usageText();
std::string versionText();

}  // namespace tsubahaki::cli
