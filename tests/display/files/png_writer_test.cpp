#include "display/files/internal/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace tsubahaki::display {
namespace {

using namespace tsubahaki::draw;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb;
};

Picture readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height),
                    std::vector<png_byte>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
    return picture;
}

// A bitmap whose every pixel has its own colour.
draw::Bitmap gradient() {
    draw::Bitmap bitmap(10, 8, draw::Colour{});
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) bitmap.pixel(x, y) = rgb(x * 25, y * 30, 255 - x - 10 * y);
    }
    return bitmap;
}

class PngWriterTest : public ::testing::Test {
protected:
    void TearDown() override {
        std::filesystem::remove(path_);
        std::filesystem::remove(path_ + ".tmp");
    }
    // Unfinished files left beside the picture's path.
    std::size_t leftovers() const {
        const std::filesystem::path path(path_);
        const std::string prefix = "." + path.filename().string() + ".";
        std::size_t found = 0;
        for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) ++found;
        }
        return found;
    }
    const std::string path_ =
        (std::filesystem::path(::testing::TempDir()) / ("tsubahaki_png_" + std::to_string(::getpid()) + ".png")).string();
};

TEST_F(PngWriterTest, WritesTheRegionAsRgbThatReadsBackPixelForPixel) {
    const draw::Bitmap bitmap = gradient();
    const draw::Box regions[] = {{2, 1, 9, 7}, {0, 0, 10, 8}, {-5, -5, 100, 3}, {9, 7, 10, 8}};
    for (const draw::Box& region : regions) {
        ASSERT_TRUE(writePng(path_, bitmap, region));
        const draw::Box area{std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, 10),
                       std::min(region.bottom, 8)};
        const Picture picture = readPng(path_);
        ASSERT_EQ(picture.width, area.width());
        ASSERT_EQ(picture.height, area.height());
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                const draw::Colour expected = bitmap.pixel(area.left + x, area.top + y);
                const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width()) +
                                        static_cast<std::size_t>(x)) * 3;
                EXPECT_EQ(picture.rgb[at], expected.red()) << x << "," << y;
                EXPECT_EQ(picture.rgb[at + 1], expected.green()) << x << "," << y;
                EXPECT_EQ(picture.rgb[at + 2], expected.blue()) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(leftovers(), 0u);
}

TEST_F(PngWriterTest, FailsWithoutLeavingAFileWhenThePathOrRegionIsUnusable) {
    const draw::Bitmap bitmap = gradient();
    EXPECT_FALSE(writePng("/nonexistent-directory/snapshot.png", bitmap, bitmap.bounds()));
    EXPECT_FALSE(writePng("", bitmap, bitmap.bounds()));
    EXPECT_FALSE(writePng(path_, bitmap, {4, 4, 4, 8})) << "empty region";
    EXPECT_FALSE(writePng(path_, bitmap, {20, 0, 30, 8})) << "region off the bitmap";
    EXPECT_FALSE(std::filesystem::exists(path_));
    EXPECT_EQ(leftovers(), 0u);
}

TEST_F(PngWriterTest, FailsWhenADirectoryHasThePath) {
    std::filesystem::create_directory(path_);
    EXPECT_FALSE(writePng(path_, gradient(), {0, 0, 10, 8}));
    EXPECT_TRUE(std::filesystem::is_directory(path_));
    EXPECT_EQ(leftovers(), 0u);
}

std::size_t openDescriptors() {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

// Every way writing ends closes the file: success, a file that takes no data, a failed rename.
TEST_F(PngWriterTest, TheFileIsClosedHoweverWritingEnds) {
    struct Case {
        const char* what;
        void (*prepare)(const std::string& path);
        bool written;
    };
    const Case cases[] = {
        {"written and renamed", [](const std::string&) {}, true},
        {"a link planted under a guessable name is not followed",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/full", path + ".tmp"); }, true},
        {"a directory holds the path", [](const std::string& path) { std::filesystem::create_directory(path); },
         false},
    };
    for (const Case& c : cases) {
        c.prepare(path_);
        const std::size_t before = openDescriptors();
        EXPECT_EQ(writePng(path_, gradient(), {0, 0, 10, 8}), c.written) << c.what;
        EXPECT_EQ(openDescriptors(), before) << c.what;
        EXPECT_EQ(leftovers(), 0u) << c.what;
        TearDown();
    }
}

}  // namespace
}  // namespace tsubahaki::display
