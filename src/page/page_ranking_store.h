#pragma once

#include <chrono>

#include "page/page.h"
#include "ranking/ranking_store.h"

namespace tsubahaki::page {

// The ranking table as the browser keeps it for the page, shared by its tabs as the terminal's
// runs share one file: every load reads the stored table afresh, every save stores the whole
// 120 bytes in one step, and the lock is one all the page's tabs share. A table the storage does
// not hold yet counts as the five empty places, and holding them writes nothing: the storage
// gets a table only once a result is saved in it.
class PageRankingStore final : public ranking::RankingStore {
public:
    explicit PageRankingStore(Page& page) : page_(page) {}

    void lock(std::chrono::milliseconds wait) override;
    void unlock() override;
    ranking::RankingTable load() override;
    bool holds(const ranking::RankingTable& table) override;
    void save(const ranking::RankingTable& table) override;
    bool failed() const override { return failed_; }
    void close() override { unlock(); }

private:
    Page& page_;
    bool locked_ = false;
    bool failed_ = false;
};

}  // namespace tsubahaki::page
