#pragma once

#include <gtest/gtest.h>

#include "draw/recording_surface.h"

namespace tsubahaki::testing {

// A recording surface that fails the test on every ownership fault its registry records (a
// select of a deleted or unknown tool; a delete of a selected, stock, unknown or already deleted
// tool) and, when it goes away, on every tool left undeleted.
class CheckingSurface : public draw::RecordingSurface {
public:
    ~CheckingSurface() override {
        reportNewFaults();
        if (checkLeaks_) {
            for (const draw::Tool tool : tools().liveTools()) ADD_FAILURE() << "tool " << tool.id << " was never deleted";
        }
    }
    draw::Tool selectObject(draw::Tool tool) override {
        const draw::Tool displaced = RecordingSurface::selectObject(tool);
        reportNewFaults();
        return displaced;
    }
    void deleteObject(draw::Tool tool) override {
        RecordingSurface::deleteObject(tool);
        reportNewFaults();
    }
    // For runs that end without releasing, as the status-1 exit does.
    void expectLeaks() { checkLeaks_ = false; }

private:
    void reportNewFaults() {
        const auto& faults = tools().faults();
        for (; reported_ < faults.size(); ++reported_) ADD_FAILURE() << faults[reported_];
    }

    bool checkLeaks_ = true;
    std::size_t reported_ = 0;
};

}  // namespace tsubahaki::testing
