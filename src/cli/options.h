#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tsubahaki::cli {

enum class DisplayChoice { Auto, Terminal, None };

struct Options {
    bool help = false;
    bool version = false;
    DisplayChoice display = DisplayChoice::Auto;
    std::optional<std::string> snapshotPath;  // the last picture, written as PNG at the end
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the arguments were understood
};

ParsedOptions parseOptions(std::span<const std::string_view> arguments);

std::string usageText();
std::string versionText();

}  // namespace tsubahaki::cli
