// The states of a frontier count and their counts: a flat open-addressing table, grown by
// doubling, with the hash that also spreads states over shards and ranks.
#pragma once

#include "count/count_plan.h"
#include "count/pairing_count.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace koravel {

inline std::uint64_t mix(State state)
{
    state ^= state >> 33;
    state *= 0xff51afd7ed558ccdULL;
    state ^= state >> 33;
    state *= 0xc4ceb9fe1a85ec53ULL;
    return state ^ (state >> 33);
}

// The arrays of a large table in huge pages where the system has them, which spares the kernel
// most of the page faults of arrays made and freed at every turn.
template <typename T>
struct TableAllocator {
    using value_type = T;
    static constexpr std::size_t HugePage = std::size_t{2} << 20;

    TableAllocator() = default;
    template <typename U>
    TableAllocator(const TableAllocator<U>&)
    {
    }

    T* allocate(std::size_t count)
    {
#ifdef MADV_HUGEPAGE
        const std::size_t bytes = count * sizeof(T);
        if (bytes >= HugePage) {
            void* memory = std::aligned_alloc(HugePage, (bytes + HugePage - 1) / HugePage * HugePage);
            if (memory == nullptr)
                throw std::bad_alloc();
            madvise(memory, bytes, MADV_HUGEPAGE);
            return static_cast<T*>(memory);
        }
#endif
        return std::allocator<T>().allocate(count);
    }

    void deallocate(T* memory, std::size_t count)
    {
#ifdef MADV_HUGEPAGE
        if (count * sizeof(T) >= HugePage) {
            std::free(memory);
            return;
        }
#endif
        std::allocator<T>().deallocate(memory, count);
    }

    template <typename U>
    bool operator==(const TableAllocator<U>&) const
    {
        return true;
    }
};

// A flat open-addressing table from states to counts, grown by doubling. Its keys are as wide as
// the states need (32 bits for up to 31 waiting numbers), its counts as the count needs (64 bits,
// or 128 where that is not enough), so that a state costs as few bytes as it can.
template <typename Key, typename Count>
class BasicStateTable {
public:
    static constexpr Key EmptyKey = std::numeric_limits<Key>::max();

    void clear()
    {
        std::fill(keys_.begin(), keys_.end(), EmptyKey);
        used_ = 0;
    }

    // Gives the arrays back: assigning {} would keep them.
    void release()
    {
        decltype(keys_)().swap(keys_);
        decltype(counts_)().swap(counts_);
        used_ = 0;
    }

    std::size_t size() const { return used_; }
    std::size_t bytes() const { return keys_.capacity() * sizeof(Key) + counts_.capacity() * sizeof(Count); }

    // Whether adding the state doubles the table, which holds its old arrays and the new ones
    // while it copies.
    bool growsFor(State state) const { return growsOnNextState() && !holds(state); }

    // Adds count to the state's; false when the sum would not fit in a Count.
    bool add(State state, Count count)
    {
        if (keys_.empty())
            grow();
        const auto key = static_cast<Key>(state);
        for (;;) {
            const std::size_t mask = keys_.size() - 1;
            for (std::size_t at = mix(state) & mask;; at = (at + 1) & mask) {
                if (keys_[at] == key) {
                    const Count sum = counts_[at] + count;
                    if (sum < count)
                        return false;
                    counts_[at] = sum;
                    return true;
                }
                if (keys_[at] != EmptyKey)
                    continue;
                // Only a new state grows the table, and it is then looked for again.
                if (growsOnNextState()) {
                    grow();
                    break;
                }
                keys_[at] = key;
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
            if (keys_[at] != EmptyKey)
                visit(State{keys_[at]}, counts_[at]);
        }
    }
    std::size_t capacity() const { return keys_.size(); }

    Count countOf(State state) const
    {
        const std::size_t at = find(state);
        return at == Missing ? 0 : counts_[at];
    }

private:
    static constexpr std::size_t Missing = std::numeric_limits<std::size_t>::max();

    bool holds(State state) const { return find(state) != Missing; }
    bool growsOnNextState() const { return (used_ + 1) * 4 > keys_.size() * 3; }

    std::size_t find(State state) const
    {
        if (keys_.empty())
            return Missing;
        const auto key = static_cast<Key>(state);
        const std::size_t mask = keys_.size() - 1;
        for (std::size_t at = mix(state) & mask; keys_[at] != EmptyKey; at = (at + 1) & mask) {
            if (keys_[at] == key)
                return at;
        }
        return Missing;
    }

    void grow()
    {
        std::vector<Key, TableAllocator<Key>> keys(std::max<std::size_t>(keys_.size() * 2, 16), EmptyKey);
        std::vector<Count, TableAllocator<Count>> counts(keys.size());
        const std::size_t mask = keys.size() - 1;
        for (std::size_t from = 0; from < keys_.size(); ++from) {
            if (keys_[from] == EmptyKey)
                continue;
            std::size_t at = mix(State{keys_[from]}) & mask;
            while (keys[at] != EmptyKey)
                at = (at + 1) & mask;
            keys[at] = keys_[from];
            counts[at] = counts_[from];
        }
        keys_ = std::move(keys);
        counts_ = std::move(counts);
    }

    std::vector<Key, TableAllocator<Key>> keys_;
    std::vector<Count, TableAllocator<Count>> counts_;
    std::size_t used_ = 0;
};

using StateTable = BasicStateTable<State, PairingCount>;

}  // namespace koravel
