#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_codec.h"

namespace tsubahaki::text {

// How many texts an Id numbers: an enum numbering its texts from 0, ending with Count.
template <typename Id>
inline constexpr std::size_t TEXT_COUNT = static_cast<std::size_t>(Id::Count);

// A module's texts as written in its source (UTF-8), in the order of its Id.
template <typename Id>
using TextSource = std::array<std::string_view, TEXT_COUNT<Id>>;

// Words kept readable in the source and given out as the code-page-932 bytes the game works
// with, converted once when the table is made. A module declares an Id and its TextSource, keeps
// its table in a function-local static and looks its texts up there.
template <typename Id>
class TextTable {
public:
    explicit TextTable(const TextSource<Id>& source) : source_(source) {
        for (std::size_t i = 0; i < source_.size(); ++i) cp932_[i] = utf8ToCp932(source_[i]);
    }

    std::string_view cp932(Id id) const { return cp932_[index(id)]; }
    std::string_view source(Id id) const { return source_[index(id)]; }

private:
    static std::size_t index(Id id) { return static_cast<std::size_t>(id); }

    TextSource<Id> source_;
    std::array<std::string, TEXT_COUNT<Id>> cp932_;
};

}  // namespace tsubahaki::text
