#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tsubahaki::cli {

// Auto: kitty graphics, else sixel, else cells, as the terminal answers; none without a terminal.
enum class DisplayChoice { Auto, Kitty, Sixel, Cells, None };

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
