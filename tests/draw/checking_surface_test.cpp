#include "support/checking_surface.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "draw/tool_registry.h"

namespace tsubahaki::draw {
namespace {

using testing::CheckingSurface;

constexpr Colour RED = rgb(255, 0, 0);

// Each ownership fault, made on a checking surface that otherwise cleans up after itself.
struct Fault {
    const char* what;
    std::function<void(CheckingSurface&)> make;
    const char* message;  // a part of the failure the test must report
};

const Fault FAULTS[] = {
    {"select of a deleted pen",
     [](CheckingSurface& s) {
         const Tool pen = s.createPen(RED);
         s.deleteObject(pen);
         s.selectObject(pen);
     },
     "select of a tool that does not exist"},
    {"select of a handle never handed out", [](CheckingSurface& s) { s.selectObject(Tool{999}); },
     "select of a tool that does not exist: 999"},
    {"delete of the selected pen",
     [](CheckingSurface& s) {
         const Tool pen = s.createPen(RED);
         const Tool stock = s.selectObject(pen);
         s.deleteObject(pen);
         s.selectObject(stock);
         s.deleteObject(pen);
     },
     "while it is selected"},
    {"second delete",
     [](CheckingSurface& s) {
         const Tool brush = s.createSolidBrush(RED);
         s.deleteObject(brush);
         s.deleteObject(brush);
     },
     "second delete"},
    {"delete of a stock tool", [](CheckingSurface& s) { s.deleteObject(s.initialTool(ToolKind::Brush)); },
     "stock tool"},
    {"delete of an unknown handle", [](CheckingSurface& s) { s.deleteObject(Tool{0}); }, "unknown tool"},
    {"a tool never deleted", [](CheckingSurface& s) { s.createPen(RED); }, "was never deleted"},
};

TEST(CheckingSurfaceTest, EveryOwnershipFaultFailsTheTest) {
    for (const Fault& fault : FAULTS) {
        SCOPED_TRACE(fault.what);
        EXPECT_NONFATAL_FAILURE(
            {
                CheckingSurface surface;
                fault.make(surface);
            },
            fault.message);
    }
}

TEST(CheckingSurfaceTest, OrderlyOwnershipPassesQuietly) {
    CheckingSurface surface;
    const Tool pen = surface.createPen(RED);
    const Tool stock = surface.selectObject(pen);
    surface.selectObject(stock);
    surface.deleteObject(pen);
    EXPECT_TRUE(surface.tools().faults().empty());
}

TEST(ToolRegistryTest, HandlesNeverHandedOutReadAsADeletedBlackTool) {
    ToolRegistry tools;
    for (const Tool unknown : {Tool{0}, Tool{3}, Tool{0xFFFFFFFFu}}) {
        EXPECT_FALSE(tools.isKnown(unknown)) << unknown.id;
        EXPECT_FALSE(tools.isLive(unknown)) << unknown.id;
        EXPECT_EQ(tools.colourOf(unknown), Colour{}) << unknown.id;
    }
}

}  // namespace
}  // namespace tsubahaki::draw
