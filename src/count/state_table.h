// The states of a frontier count and their counts: a flat open-addressing table, grown by
// doubling, with the hash that also spreads states over shards and ranks.
#pragma once

#include "count_plan.h"
#include "pairing_count.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace koravel {

inline constexpr State Empty = std::numeric_limits<State>::max();

inline std::uint64_t mix(State state)
{
    state ^= state >> 33;
    state *= 0xff51afd7ed558ccdULL;
    state ^= state >> 33;
    state *= 0xc4ceb9fe1a85ec53ULL;
    return state ^ (state >> 33);
}

// A flat open-addressing table from states to counts, grown by doubling.
class StateTable {
public:
    void clear()
    {
        std::fill(keys_.begin(), keys_.end(), Empty);
        used_ = 0;
    }

    void release()
    {
        keys_ = {};
        counts_ = {};
        used_ = 0;
    }

    std::size_t size() const { return used_; }
    std::size_t bytes() const { return keys_.capacity() * sizeof(State) + counts_.capacity() * sizeof(PairingCount); }

    // Adds count to the state's; false when the sum would not fit in 128 bits.
    bool add(State state, PairingCount count)
    {
        if ((used_ + 1) * 4 > keys_.size() * 3)
            grow();
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t at = mix(state) & mask;; at = (at + 1) & mask) {
            if (keys_[at] == state) {
                const PairingCount sum = counts_[at] + count;
                if (sum < count)
                    return false;
                counts_[at] = sum;
                return true;
            }
            if (keys_[at] == Empty) {
                keys_[at] = state;
                counts_[at] = count;
                ++used_;
                return true;
            }
        }
    }

    template <typename Visit>
    void forEach(std::size_t from, std::size_t to, Visit visit) const
    {
        for (std::size_t at = from; at < to && at < keys_.size(); ++at) {
            if (keys_[at] != Empty)
                visit(keys_[at], counts_[at]);
        }
    }
    std::size_t capacity() const { return keys_.size(); }

    PairingCount countOf(State state) const
    {
        if (keys_.empty())
            return 0;
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t at = mix(state) & mask; keys_[at] != Empty; at = (at + 1) & mask) {
            if (keys_[at] == state)
                return counts_[at];
        }
        return 0;
    }

private:
    void grow()
    {
        std::vector<State> keys(std::max<std::size_t>(keys_.size() * 2, 16), Empty);
        std::vector<PairingCount> counts(keys.size());
        const std::size_t mask = keys.size() - 1;
        for (std::size_t from = 0; from < keys_.size(); ++from) {
            if (keys_[from] == Empty)
                continue;
            std::size_t at = mix(keys_[from]) & mask;
            while (keys[at] != Empty)
                at = (at + 1) & mask;
            keys[at] = keys_[from];
            counts[at] = counts_[from];
        }
        keys_ = std::move(keys);
        counts_ = std::move(counts);
    }

    std::vector<State> keys_;
    std::vector<PairingCount> counts_;
    std::size_t used_ = 0;
};

}  // namespace koravel
