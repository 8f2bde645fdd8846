#include "ranking/ranking_phase.h"

#include <optional>
#include <string>

#include "ranking/file_store.h"
#include "ranking/name_entry.h"
#include "ranking/ranking_record.h"
#include "ranking/ranking_texts.h"
#include "ranking/table_printer.h"

namespace tsubahaki::ranking {
namespace {

// The opening line, on the console before anything is said about the file.
void sayOpening(std::string_view fileName, std::ostream& out) {
    out << rankingText(RankingText::FileOpeningHead) << fileName << rankingText(RankingText::FileOpeningTail);
    out.flush();
}

// The table as it stood when the phase began, and where the result went in it then.
struct FirstLook {
    RankingTable table;
    std::optional<std::size_t> place;
};

FirstLook lookAtTable(RankingStore& store, std::int32_t rankValue, const RankingIo& io) {
    const StoreLock lock(store, io.lockWait);
    FirstLook look{store.load(), std::nullopt};
    RankingTable placed = look.table;
    look.place = placeResult(placed, rankValue);
    return look;
}

// Says where the result ranks and asks for its name. No lock is held meanwhile: the player may
// take as long as they like, and other players may save their results.
std::string nameTheResult(std::size_t place, RankingIo& io) {
    io.out << rankingText(RankingText::RankedHead) << place + 1 << rankingText(RankingText::RankedTail) << rankingText(RankingText::EnterData);
    io.names.beginTyping();
    std::string name = askName(io);
    io.names.endTyping();
    return name;
}

// Places the named result by the placement rule; it may miss the table, then nothing changes.
void enterResult(RankingTable& table, std::int32_t rankValue, const std::string& name) {
    const std::optional<std::size_t> place = placeResult(table, rankValue);
    if (!place) return;
    storeName(table[*place], name);
    table[*place].pay = rankValue;
}

// Under the lock, reads the table afresh, since other players may have saved theirs while this
// one typed, puts the named result in again, and writes the table whole unless the file holds
// exactly it already: the table written, or that the file holds. When nothing can be read, the
// table as it stood at first takes its place, as before sharing, and nothing is written. The file
// is the one opened at first, not opened again by its name: a setgid install has given up the
// group right that opened it.
RankingTable saveResult(RankingStore& store, const FirstLook& look, std::int32_t rankValue,
                        const std::optional<std::string>& name, const RankingIo& io) {
    const StoreLock lock(store, io.lockWait);
    RankingTable table = store.load();
    if (store.failed()) table = look.table;
    if (name) enterResult(table, rankValue, *name);
    if (!store.failed() && !store.holds(table)) store.save(table);
    return table;
}

// Said after the table, so the player sees what was lost and that it was.
void sayNotKept(const RankingIo& io) {
    io.out.flush();
    io.err << rankingText(RankingText::RankingNotKept);
    io.err.flush();
}

}  // namespace

RankingOutcome updateRanking(std::int32_t rankValue, RankingStore& store, RankingIo& io) {
    sayOpening(io.fileName, io.out);
    const FirstLook look = lookAtTable(store, rankValue, io);
    std::optional<std::string> name;
    if (look.place) {
        name = nameTheResult(*look.place, io);
    } else {
        io.out << rankingText(RankingText::NotRanked) << '\n';
    }
    const RankingTable written = saveResult(store, look, rankValue, name, io);
    printRankingTable(written, io.out);
    const bool kept = !store.failed();
    store.close();
    if (kept) return RankingOutcome::Kept;
    sayNotKept(io);
    return RankingOutcome::CannotKeep;
}

RankingOutcome updateRanking(std::int32_t rankValue, RankingFile& file, RankingIo& io) {
    FileRankingStore store(file);
    return updateRanking(rankValue, store, io);
}

void tellCannotOpen(std::string_view fileName, std::ostream& out, std::ostream& err) {
    sayOpening(fileName, out);
    err << rankingText(RankingText::FileOpenFailed);
    err.flush();
}

}  // namespace tsubahaki::ranking
