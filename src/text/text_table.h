#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_codec.h"

namespace tsubahaki::text {

// Words kept readable in the source (UTF-8) and given out as the code-page-932 bytes the game
// works with, converted once when the table is made. Id is an enum numbering the texts from 0.
template <typename Id, std::size_t N>
class TextTable {
public:
    explicit TextTable(const std::array<std::string_view, N>& source) : source_(source) {
        for (std::size_t i = 0; i < N; ++i) cp932_[i] = utf8ToCp932(source_[i]);
    }

    std::string_view cp932(Id id) const { return cp932_[index(id)]; }
    std::string_view source(Id id) const { return source_[index(id)]; }

private:
    static std::size_t index(Id id) { return static_cast<std::size_t>(id); }

    std::array<std::string_view, N> source_;
    std::array<std::string, N> cp932_;
};

}  // namespace tsubahaki::text
