#include "display/pixels/zlib_stream.h"

#include <new>

namespace tsubahaki::display {

void ZlibStream::End::operator()(z_stream* stream) const {
    deflateEnd(stream);
    delete stream;
}

ZlibStream::ZlibStream(int level) {
    auto stream = std::make_unique<z_stream>();
    // Fails only when zlib cannot have its memory.
    if (deflateInit(stream.get(), level) != Z_OK) throw std::bad_alloc();
    stream_.reset(stream.release());
}

std::string ZlibStream::compress(std::string_view bytes) {
    z_stream& stream = *stream_;
    deflateReset(&stream);
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));  // zlib only reads it
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // The bound leaves room for the whole stream in one call.
    deflate(&stream, Z_FINISH);
    out.resize(out.size() - stream.avail_out);
    return out;
}

}  // namespace tsubahaki::display
