#pragma once

#include <cstdint>
#include <vector>

#include "draw/box.h"

namespace tsubahaki::draw {

// What each drawing wrote, noted per tile of the raster, so that a display can tell which tiles
// cannot have changed without reading their pixels. The game repaints its whole field every tick,
// so "painted" says little; "painted the same as the time before" says a lot: every drawing
// overwrites, so a run of writes repeated on a tile whose last writes were that same run leaves
// it as it was, whatever it held.
//
// The writes between two looks make a round. Per tile the ledger keeps a 64-bit signature of the
// writes of the open round (each drawing mixes in a value that fixes what it puts on any tile),
// the signature of the last round that wrote the tile, and the last round whose writes differed
// from that one's. A tile whose writes have not differed since round r holds what it held at the
// end of round r; one that may have changed is for the display to compare.
//
// Until the first look nobody needs the ledger (a first look compares everything anyway), so it
// notes nothing before: a game that no display watches pays nothing for it.
class PaintLedger {
public:
    static constexpr int TILE_SIZE = 16;

    PaintLedger(int width, int height);

    // A drawing wrote inside box (clipped to the raster); what it wrote on each tile follows from
    // `what` and the tile's place alone. Nothing is noted before the first round is closed.
    void note(const Box& box, std::uint64_t what) {
        if (watched_) noteWatched(box, what);
    }
    // Whether a round was ever closed: until then notes are not taken, and need not be made.
    bool watched() const { return watched_; }
    // Ends the open round and gives its number; the first round closed is 1.
    std::uint64_t closeRound();
    // Whether some pixel of box may differ from what it held when round `round` closed.
    bool mayHaveChanged(const Box& box, std::uint64_t round) const;
    // The same for a band of rows [top, bottom) of the raster, a flag per column of tiles (one per
    // TILE_SIZE pixels from x = 0): whether a tile of the column within the band may have changed.
    // Gives whether any did.
    bool changedColumns(int top, int bottom, std::uint64_t round, std::vector<std::uint8_t>& columns) const;
    int tileColumns() const { return columns_; }

private:
    std::size_t tileAt(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }
    Box tilesMeeting(const Box& box) const;
    void noteWatched(const Box& box, std::uint64_t what);

    int width_;
    int height_;
    int columns_;
    int rows_;
    bool watched_ = false;     // a round was closed: someone looks
    std::uint64_t round_ = 1;  // the open round
    std::vector<std::uint64_t> writing_;     // the open round's signature, where writtenIn_ says so
    std::vector<std::uint64_t> writtenIn_;   // the last round that wrote the tile (0: none)
    std::vector<std::uint64_t> lastWrites_;  // the signature of the closed round that last wrote it
    std::vector<std::uint64_t> differedIn_;  // the last round whose writes differed from the ones before
    std::vector<std::uint64_t> rowDifferedIn_;  // per row of tiles, the latest of its tiles' differedIn_
    std::vector<std::size_t> openTiles_;     // the tiles the open round wrote
};

// Signatures of drawings: a value mixed into a seed, each step a bijection of the seed, so that
// runs of values that differ anywhere differ in the end but by chance (one in 2^64).
std::uint64_t mixSignature(std::uint64_t seed, std::uint64_t value);

}  // namespace tsubahaki::draw
