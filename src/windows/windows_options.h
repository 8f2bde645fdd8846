#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tsubahaki::windows {

enum class DisplayChoice { Gdi, None };

struct WindowsOptions {
    // The console's own window shows the picture where there is one; a console without a window
    // (a pseudo-console, a terminal under Wine) gets none.
    std::optional<DisplayChoice> display;
    std::string rankingPath;
    std::optional<std::string> recordPath;
    std::optional<std::string> replayPath;
    double speed = 1;
    bool help = false;
    bool version = false;
};

// The options from the arguments after the program's name (UTF-8); what is wrong in one line
// in error when they cannot be taken.
std::optional<WindowsOptions> parseWindowsOptions(const std::vector<std::string>& arguments,
                                                  const std::string& defaultRanking, std::string& error);

std::string windowsUsageText();

}  // namespace tsubahaki::windows
