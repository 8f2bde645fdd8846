#include "display/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "display/region_rgb.h"

namespace tsubahaki::display {
namespace {

// The open file of the picture being written; closed however writing ends.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// Closes the file as the last step of writing it: false when its data could not all be flushed.
bool closeFile(OwnedFile file) { return std::fclose(file.release()) == 0; }

// libpng reports errors by longjmp to the setjmp in encodePng; nothing is printed.
[[noreturn]] void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

// Only plain C data lives in this frame, so libpng's longjmp out of it skips no destructor.
bool encodePng(png_structp png, png_infop info, std::FILE* file, png_uint_32 width, png_uint_32 height,
               png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

bool encodeInto(std::FILE* file, const draw::Box& region, std::vector<png_byte>& bytes) {
    std::vector<png_bytep> rows;
    const auto stride = static_cast<std::size_t>(region.width()) * 3;
    for (std::size_t offset = 0; offset < bytes.size(); offset += stride) rows.push_back(&bytes[offset]);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool encoded = info != nullptr && encodePng(png, info, file, static_cast<png_uint_32>(region.width()),
                                                      static_cast<png_uint_32>(region.height()), rows.data());
    png_destroy_write_struct(&png, &info);
    return encoded;
}

// Writes the picture into the open file and closes it; the file is closed whatever happens.
bool writeFile(OwnedFile file, const draw::Box& region, std::vector<png_byte>& bytes) {
    return encodeInto(file.get(), region, bytes) && closeFile(std::move(file));
}

}  // namespace

bool writePng(const std::string& path, const draw::Bitmap& bitmap, draw::Box region) {
    const draw::Box area = clipped({region.left, region.top, region.right, region.bottom}, bitmap.bounds());
    if (area.isEmpty()) return false;
    std::vector<png_byte> bytes = regionRgb(bitmap, area);
    const std::string partial = path + ".tmp";
    OwnedFile file(std::fopen(partial.c_str(), "wb"));
    if (!file) return false;
    if (writeFile(std::move(file), area, bytes) && std::rename(partial.c_str(), path.c_str()) == 0) return true;
    std::remove(partial.c_str());
    return false;
}

}  // namespace tsubahaki::display
