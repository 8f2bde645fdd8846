#pragma once

#include <zlib.h>

#include <memory>
#include <string>
#include <string_view>

namespace tsubahaki::display {

// One zlib compressor kept for many small inputs: its state (some 256 KB, and a hash table that
// each new stream clears) is set up once, not once an image. Moved, never copied; zlib's state
// points back at its stream, so the stream itself stays where it was made.
class ZlibStream {
public:
    explicit ZlibStream(int level = Z_BEST_SPEED);

    // The zlib stream (RFC 1950) of bytes.
    std::string compress(std::string_view bytes);

private:
    struct End {
        void operator()(z_stream* stream) const;
    };
    std::unique_ptr<z_stream, End> stream_;
};

}  // namespace tsubahaki::display
