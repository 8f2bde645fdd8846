#include "display/files/apng_encoder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "display/files/internal/png_chunks.h"

namespace tsubahaki::display {
namespace {

constexpr std::size_t BYTES_PER_PIXEL = 3;
constexpr std::uint8_t BIT_DEPTH = 8;
constexpr std::uint8_t COLOUR_TYPE_RGB = 2;
constexpr std::uint32_t PLAY_FOREVER = 0;
constexpr std::uint16_t MILLISECONDS = 1000;
constexpr std::uint8_t DISPOSE_NONE = 0;
constexpr std::uint8_t BLEND_SOURCE = 0;

// The first and one past the last pixel in which two rows differ; nothing when they are equal.
std::optional<std::pair<int, int>> differingSpan(const std::uint8_t* a, const std::uint8_t* b, int width) {
    const auto rowBytes = static_cast<std::size_t>(width) * BYTES_PER_PIXEL;
    if (std::memcmp(a, b, rowBytes) == 0) return std::nullopt;
    const auto samePixel = [&](int x) {
        return std::memcmp(a + static_cast<std::size_t>(x) * BYTES_PER_PIXEL, b + static_cast<std::size_t>(x) * BYTES_PER_PIXEL,
                           BYTES_PER_PIXEL) == 0;
    };
    int first = 0;
    while (samePixel(first)) ++first;
    int last = width;
    while (samePixel(last - 1)) --last;
    return std::pair{first, last};
}

// The smallest box holding every pixel in which the two pictures differ.
draw::Box changedBox(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after, int width, int height) {
    draw::Box box;
    const auto stride = static_cast<std::size_t>(width) * BYTES_PER_PIXEL;
    for (int y = 0; y < height; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * stride;
        const auto span = differingSpan(before.data() + offset, after.data() + offset, width);
        if (span) box = draw::unite(box, {span->first, y, span->second, y + 1});
    }
    return box;
}

std::vector<std::uint8_t> headerData(int width, int height) {
    std::vector<std::uint8_t> data;
    appendBigEndian32(data, static_cast<std::uint32_t>(width));
    appendBigEndian32(data, static_cast<std::uint32_t>(height));
    data.insert(data.end(), {BIT_DEPTH, COLOUR_TYPE_RGB, 0, 0, 0});
    return data;
}

}  // namespace

ApngEncoder::ApngEncoder(int width, int height, int frameMs)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), frameMs_(std::max(frameMs, 1)) {}

void ApngEncoder::show(std::span<const std::uint8_t> rgb, int durationMs) {
    const auto size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * BYTES_PER_PIXEL;
    if (rgb.size() != size) return;
    const int samples = samplesFor(durationMs);
    if (samples > 0) addFrame(rgb, samples);
}

int ApngEncoder::samplesFor(int durationMs) {
    const std::int64_t end = nowMs_ + std::max(durationMs, 0);
    nowMs_ = end;
    if (nextSampleMs_ >= end) return 0;
    const auto samples = static_cast<int>((end - nextSampleMs_ + frameMs_ - 1) / frameMs_);
    nextSampleMs_ += static_cast<std::int64_t>(samples) * frameMs_;
    return samples;
}

void ApngEncoder::addFrame(std::span<const std::uint8_t> rgb, int samples) {
    const int delayMs = samples * frameMs_;
    const draw::Box box = frames_.empty() ? draw::Box{0, 0, width_, height_} : changedBox(lastFrame_, rgb, width_, height_);
    if (box.isEmpty()) {
        frames_.back().delayMs += delayMs;
        return;
    }
    frames_.push_back({box, delayMs, deflatedRectangle(rgb, width_, box.left, box.top, box.width(), box.height())});
    lastFrame_.assign(rgb.begin(), rgb.end());
}

std::vector<std::uint8_t> ApngEncoder::png() const {
    if (frames_.empty()) return {};
    std::vector<std::uint8_t> out(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE));
    appendChunk(out, "IHDR", headerData(width_, height_));
    std::vector<std::uint8_t> control;
    appendBigEndian32(control, static_cast<std::uint32_t>(frames_.size()));
    appendBigEndian32(control, PLAY_FOREVER);
    appendChunk(out, "acTL", control);
    std::uint32_t sequence = 0;
    for (const Frame& frame : frames_) {
        std::vector<std::uint8_t> frameControl;
        appendBigEndian32(frameControl, sequence++);
        for (const int value : {frame.box.width(), frame.box.height(), frame.box.left, frame.box.top}) {
            appendBigEndian32(frameControl, static_cast<std::uint32_t>(value));
        }
        appendBigEndian16(frameControl, static_cast<std::uint16_t>(std::min(frame.delayMs, 0xFFFF)));
        appendBigEndian16(frameControl, MILLISECONDS);
        frameControl.insert(frameControl.end(), {DISPOSE_NONE, BLEND_SOURCE});
        appendChunk(out, "fcTL", frameControl);
        // The first frame is the still image too, for viewers that do not animate.
        if (&frame == &frames_.front()) {
            appendChunk(out, "IDAT", frame.deflated);
            continue;
        }
        std::vector<std::uint8_t> frameData;
        appendBigEndian32(frameData, sequence++);
        frameData.insert(frameData.end(), frame.deflated.begin(), frame.deflated.end());
        appendChunk(out, "fdAT", frameData);
    }
    appendChunk(out, "IEND", {});
    return out;
}

}  // namespace tsubahaki::display
