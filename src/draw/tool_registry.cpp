#include "draw/tool_registry.h"

namespace tsubahaki::draw {

ToolRegistry::ToolRegistry() {
    current_[index(ToolKind::Pen)] = add(ToolKind::Pen, rgb(0, 0, 0), true);
    current_[index(ToolKind::Brush)] = add(ToolKind::Brush, rgb(255, 255, 255), true);
}

Tool ToolRegistry::add(ToolKind kind, Colour colour, bool stock) {
    entries_.push_back({kind, colour, stock, false});
    return Tool{static_cast<std::uint32_t>(entries_.size())};
}

Tool ToolRegistry::create(ToolKind kind, Colour colour) {
    ++created_;
    return add(kind, colour, false);
}

Tool ToolRegistry::select(Tool tool) {
    if (!isLive(tool)) {
        fault("select of a tool that does not exist: " + std::to_string(tool.id));
        return Tool{};
    }
    const std::size_t slot = index(kindOf(tool));
    const Tool displaced = current_[slot];
    if (!initial_[slot]) initial_[slot] = displaced;
    current_[slot] = tool;
    return displaced;
}

bool ToolRegistry::remove(Tool tool) {
    if (!isKnown(tool)) {
        fault("delete of an unknown tool: " + std::to_string(tool.id));
        return false;
    }
    Entry& e = entries_[tool.id - 1];
    if (e.stock) {
        fault("delete of a stock tool: " + std::to_string(tool.id));
        return false;
    }
    if (e.deleted) {
        fault("second delete of tool " + std::to_string(tool.id));
        return false;
    }
    if (current(e.kind) == tool) {
        fault("delete of tool " + std::to_string(tool.id) + " while it is selected");
        return false;
    }
    e.deleted = true;
    ++deleted_;
    return true;
}

const ToolRegistry::Entry& ToolRegistry::entry(Tool tool) const {
    static const Entry unknown{ToolKind::Pen, rgb(0, 0, 0), false, true};
    return isKnown(tool) ? entries_[tool.id - 1] : unknown;
}

bool ToolRegistry::isLive(Tool tool) const { return isKnown(tool) && !entry(tool).deleted; }

std::vector<Tool> ToolRegistry::liveTools() const {
    std::vector<Tool> live;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].stock && !entries_[i].deleted) live.push_back(Tool{static_cast<std::uint32_t>(i + 1)});
    }
    return live;
}

}  // namespace tsubahaki::draw
