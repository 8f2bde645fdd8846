#include "support/ranking_property.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "ranking/ranking_file.h"
#include "ranking/ranking_phase.h"

namespace tsubahaki::testing {
namespace {

constexpr std::size_t RANKING_BYTES = 120;
constexpr std::size_t MAX_FILE_BYTES = 400;

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool hasControlByte(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
    }
    return false;
}

}  // namespace

std::string checkRankingPhase(std::string_view input, const std::string& path) {
    // Layout of the input: the result (4 bytes), the file's length (2 bytes), the file's bytes,
    // then whatever the player types.
    if (input.size() < 6) return {};
    std::int32_t rankValue;
    std::memcpy(&rankValue, input.data(), sizeof rankValue);
    const auto fileLength = std::min<std::size_t>(static_cast<unsigned char>(input[4]) |
                                                      static_cast<std::size_t>(static_cast<unsigned char>(input[5])) << 8,
                                                  MAX_FILE_BYTES);
    input.remove_prefix(6);
    const std::string original(input.substr(0, std::min(fileLength, input.size())));
    input.remove_prefix(original.size());
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(original.data(), static_cast<std::streamsize>(original.size()));
    }
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream typed{std::string(input)};
    ranking::StreamNameInput names{typed};
    ranking::RankingIo io{out, err, names};
    std::optional<ranking::RankingFile> opened = ranking::openRankingFile(path);
    if (!opened) return "the file could not be opened";
    if (ranking::updateRanking(rankValue, *opened, io) != ranking::RankingOutcome::Kept) {
        return "the file did not keep the table";
    }

    const std::string after = readFile(path);
    if (after.size() != std::max(original.size(), RANKING_BYTES)) return "the file's length changed wrongly";
    if (original.size() > RANKING_BYTES && after.substr(RANKING_BYTES) != original.substr(RANKING_BYTES)) {
        return "a byte at offset 120 or beyond changed";
    }
    if (hasControlByte(out.str())) return "a control byte reached the console";
    return {};
}

}  // namespace tsubahaki::testing
