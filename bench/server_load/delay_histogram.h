#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace tsubahaki::bench::load {

// Delays counted in bins of 0.1 ms up to 30 s (the last bin takes what lies beyond), from any
// thread without a lock: a load of ten thousand watchers adds a million delays a minute.
class DelayHistogram {
public:
    static constexpr std::int64_t BIN_US = 100;
    static constexpr std::size_t BINS = 300'000;

    DelayHistogram() : bins_(BINS) {}

    void add(std::int64_t us) {
        const auto bin = static_cast<std::size_t>(std::max<std::int64_t>(us, 0) / BIN_US);
        bins_[std::min(bin, BINS - 1)].fetch_add(1, std::memory_order_relaxed);
        count_.fetch_add(1, std::memory_order_relaxed);
        for (auto most = most_.load(); us > most && !most_.compare_exchange_weak(most, us);) {
        }
    }
    std::uint64_t count() const { return count_.load(); }
    double mostMs() const { return static_cast<double>(most_.load()) / 1000.0; }
    // The delay below which a share q of the delays lie: the upper edge of its bin.
    double quantileMs(double q) const {
        const auto wanted = static_cast<std::uint64_t>(q * static_cast<double>(count()));
        std::uint64_t seen = 0;
        for (std::size_t bin = 0; bin < BINS; ++bin) {
            seen += bins_[bin].load(std::memory_order_relaxed);
            if (seen > wanted) return static_cast<double>((bin + 1) * BIN_US) / 1000.0;
        }
        return mostMs();
    }

private:
    std::vector<std::atomic<std::uint64_t>> bins_;
    std::atomic<std::uint64_t> count_{0};
    std::atomic<std::int64_t> most_{0};
};

}  // namespace tsubahaki::bench::load
