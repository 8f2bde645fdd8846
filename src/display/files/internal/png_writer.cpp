#include "display/files/internal/png_writer.h"

#include <png.h>

#include <vector>

#include "display/core/region_rgb.h"
#include "io/output_file.h"

namespace tsubahaki::display {
namespace {

// libpng reports errors by longjmp to the setjmp in encodeRows; nothing is printed.
[[noreturn]] void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void flushNothing(png_structp) {}

// Only plain C data lives in this frame, so libpng's longjmp out of it skips no destructor.
bool encodeRows(png_structp png, png_infop info, std::vector<std::uint8_t>* out, png_uint_32 width,
                png_uint_32 height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const draw::Bitmap& bitmap, draw::Box region) {
    const draw::Box area = clipped({region.left, region.top, region.right, region.bottom}, bitmap.bounds());
    if (area.isEmpty()) return {};
    std::vector<png_byte> pixels = regionRgb(bitmap, area);
    std::vector<png_bytep> rows;
    const auto stride = static_cast<std::size_t>(area.width()) * 3;
    for (std::size_t offset = 0; offset < pixels.size(); offset += stride) rows.push_back(&pixels[offset]);
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool encoded = info != nullptr && encodeRows(png, info, &out, static_cast<png_uint_32>(area.width()),
                                                       static_cast<png_uint_32>(area.height()), rows.data());
    png_destroy_write_struct(&png, &info);
    if (!encoded) out.clear();
    return out;
}

bool writePng(const std::string& path, const draw::Bitmap& bitmap, draw::Box region, std::string& error) {
    const std::vector<std::uint8_t> png = encodePng(bitmap, region);
    if (png.empty()) {
        error = "the picture could not be encoded";
        return false;
    }
    return io::replaceFile(path, png, error);
}

bool writePng(const std::string& path, const draw::Bitmap& bitmap, draw::Box region) {
    std::string ignored;
    return writePng(path, bitmap, region, ignored);
}

}  // namespace tsubahaki::display
