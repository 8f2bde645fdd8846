#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "draw/surface.h"

namespace tsubahaki::draw {

// The pens and brushes of one surface: handles, colours, what is selected, and the ownership
// faults (deleting a selected, unknown or already deleted tool) it has seen.
class ToolRegistry {
public:
    // A fresh device context has a black stock pen and a white stock brush selected.
    ToolRegistry();

    Tool create(ToolKind kind, Colour colour);
    Tool select(Tool tool);
    // Deletes a tool; refuses (and records a fault) for stock, unknown, deleted or selected tools.
    bool remove(Tool tool);

    Tool initial(ToolKind kind) const { return initial_[index(kind)]; }
    Tool current(ToolKind kind) const { return current_[index(kind)]; }
    Colour currentColour(ToolKind kind) const { return entry(current(kind)).colour; }
    bool isLive(Tool tool) const;
    bool isKnown(Tool tool) const { return tool.id >= 1 && tool.id <= entries_.size(); }
    ToolKind kindOf(Tool tool) const { return entry(tool).kind; }
    Colour colourOf(Tool tool) const { return entry(tool).colour; }

    int createdCount() const { return created_; }
    int deletedCount() const { return deleted_; }
    // Tools the game created and has not deleted.
    std::vector<Tool> liveTools() const;
    const std::vector<std::string>& faults() const { return faults_; }

private:
    struct Entry {
        ToolKind kind;
        Colour colour;
        bool stock;
        bool deleted;
    };
    static std::size_t index(ToolKind kind) { return kind == ToolKind::Pen ? 0 : 1; }
    // Unknown handles (zero, never handed out) read as a deleted black tool rather than as
    // memory outside the table.
    const Entry& entry(Tool tool) const;
    Tool add(ToolKind kind, Colour colour, bool stock);
    void fault(std::string message) { faults_.push_back(std::move(message)); }

    std::vector<Entry> entries_;
    std::array<Tool, 2> current_{};
    std::array<Tool, 2> initial_{};
    int created_ = 0;
    int deleted_ = 0;
    std::vector<std::string> faults_;
};

}  // namespace tsubahaki::draw
