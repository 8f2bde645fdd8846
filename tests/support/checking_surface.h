#pragma once

#include <gtest/gtest.h>

#include "draw/recording_surface.h"

namespace tsubahaki::testing {

// A recording surface that fails the test on any ownership fault (a selected, stock, unknown or
// already deleted tool deleted) and, when it goes away, on every tool left undeleted.
class CheckingSurface : public draw::RecordingSurface {
public:
    ~CheckingSurface() override {
        if (checkLeaks_) {
            for (const draw::Tool tool : tools().liveTools()) ADD_FAILURE() << "tool " << tool.id << " was never deleted";
        }
    }
    void deleteObject(draw::Tool tool) override {
        const std::size_t faultsBefore = tools().faults().size();
        RecordingSurface::deleteObject(tool);
        if (tools().faults().size() > faultsBefore) ADD_FAILURE() << tools().faults().back();
    }
    // For runs that end without releasing, as the status-1 exit does.
    void expectLeaks() { checkLeaks_ = false; }

private:
    bool checkLeaks_ = true;
};

}  // namespace tsubahaki::testing
