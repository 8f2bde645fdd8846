#include "draw/unseen_surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "draw/raster_surface.h"

namespace tsubahaki::draw {
namespace {

constexpr Colour RED = rgb(255, 0, 0);
constexpr Colour GREY = rgb(180, 180, 180);

// What a run of tool calls gave back and left behind on a surface, drawing between them.
std::vector<std::string> toolStory(Surface& surface, const ToolRegistry& tools,
                                   const std::function<void(Surface&, std::vector<std::string>&)>& calls) {
    std::vector<std::string> story;
    calls(surface, story);
    for (const ToolKind kind : {ToolKind::Pen, ToolKind::Brush}) {
        story.push_back("initial " + std::to_string(surface.initialTool(kind).id) + " current " +
                        std::to_string(surface.currentTool(kind).id));
    }
    story.push_back("created " + std::to_string(tools.createdCount()) + " deleted " +
                    std::to_string(tools.deletedCount()));
    for (const std::string& fault : tools.faults()) story.push_back("fault " + fault);
    return story;
}

void note(std::vector<std::string>& story, const char* what, Tool tool) {
    story.push_back(std::string(what) + " " + std::to_string(tool.id));
}

// The tools of a run that nobody sees behave as on the raster, ownership faults included, so a
// fault the game made would be the same fault wherever it draws.
TEST(UnseenSurfaceTest, KeepsTheToolsAsTheRasterDoes) {
    const std::function<void(Surface&, std::vector<std::string>&)> runs[] = {
        [](Surface& s, std::vector<std::string>& story) {
            const Tool pen = s.createPen(RED);
            const Tool brush = s.createSolidBrush(GREY);
            note(story, "pen", pen);
            note(story, "brush", brush);
            note(story, "displaced", s.selectObject(pen));
            note(story, "displaced", s.selectObject(brush));
            s.rectangle(100, 100, 800, 600);
            s.extFloodFill(300, 300, rgb(0, 0, 0));
            s.moveToEx(0, 0);
            s.lineTo(5, 5);
            s.ellipse(0, 0, 10, 10);
            s.textOutA(0, 0, "ab");
            note(story, "displaced", s.selectObject(s.initialTool(ToolKind::Pen)));
            note(story, "displaced", s.selectObject(s.initialTool(ToolKind::Brush)));
            s.deleteObject(pen);
            s.deleteObject(brush);
        },
        [](Surface& s, std::vector<std::string>&) {
            const Tool brush = s.createSolidBrush(RED);
            s.selectObject(brush);
            s.deleteObject(brush);  // still selected
            s.deleteObject(Tool{77});
            s.deleteObject(s.initialTool(ToolKind::Brush));
        },
        [](Surface& s, std::vector<std::string>& story) {
            const Tool pen = s.createPen(RED);
            s.deleteObject(pen);
            note(story, "displaced", s.selectObject(pen));
            s.deleteObject(pen);
        },
    };
    for (const auto& run : runs) {
        RasterSurface raster;
        UnseenSurface unseen;
        EXPECT_EQ(toolStory(unseen, unseen.tools(), run), toolStory(raster, raster.tools(), run));
    }
}

}  // namespace
}  // namespace tsubahaki::draw
