/*
 * Lists every pairing of first to last into couples with square sums by backtracking: the lowest
 * free number is given each free partner in turn, and the search goes on above it. Since pairings
 * differ in the partner of some lowest free number, none is listed twice. A count of free partners
 * per number cuts off branches early. Small ranges can also be tallied without listing, through
 * countPartners.
 */
#include "count/pairing_list.h"

#include "search/square_sum_graph.h"

#include <cstddef>
#include <vector>

namespace koravel {
namespace {

class PairingLister {
public:
    PairingLister(
        int first, int last, const std::atomic<bool>& stop, const std::function<void(std::span<const int>)>& found)
        : graph_(first, last),
          stop_(stop),
          found_(found),
          partner_(static_cast<std::size_t>(graph_.size()), -1),
          freePartners_(partner_.size())
    {
        for (int number = first; number <= last; ++number)
            freePartners_[index(number)] = static_cast<int>(graph_.partnersOf(number).size());
    }

    bool list() { return listFrom(0); }

private:
    std::size_t index(int number) const { return static_cast<std::size_t>(number - graph_.first()); }

    bool listFrom(std::size_t lowest)
    {
        while (lowest < partner_.size() && partner_[lowest] >= 0)
            ++lowest;
        if (lowest == partner_.size()) {
            // The span views the lister's own array, which the search changes again once found
            // returns.
            found_(partner_);
            return true;
        }
        if (stop_.load(std::memory_order_relaxed))
            return false;
        const int number = graph_.first() + static_cast<int>(lowest);
        for (const int other : graph_.partnersOf(number)) {
            if (other < number || partner_[index(other)] >= 0)
                continue;
            const bool open = pair(number, other);
            // A closed branch is skipped but counts as going on; only a stop gives false.
            const bool going = !open || listFrom(lowest + 1);
            unpair(number, other);
            if (!going)
                return false;
        }
        return true;
    }

    // Pairs the two; false when a free number is then left without a free partner.
    bool pair(int a, int b)
    {
        partner_[index(a)] = b;
        partner_[index(b)] = a;
        bool open = true;
        for (const int number : {a, b}) {
            for (const int other : graph_.partnersOf(number)) {
                // In 1 to 8, pairing 1 with 3 takes 8's only partner, so its count falls from 1 to
                // 0 and the branch closes. The loops still run to the end, because unpair adds
                // back every decrement.
                if (--freePartners_[index(other)] == 0 && partner_[index(other)] < 0)
                    open = false;
            }
        }
        return open;
    }

    void unpair(int a, int b)
    {
        for (const int number : {a, b}) {
            for (const int other : graph_.partnersOf(number))
                ++freePartners_[index(other)];
        }
        partner_[index(a)] = -1;
        partner_[index(b)] = -1;
    }

    // Declared first because partner_ takes its size from it, and freePartners_ from partner_.
    const SquareSumGraph graph_;
    const std::atomic<bool>& stop_;
    const std::function<void(std::span<const int>)>& found_;
    std::vector<int> partner_;  // by number less first, -1 while free
    std::vector<int> freePartners_;  // how many of each number's partners are free
};

}  // namespace

bool listPairings(
    int first, int last, const std::atomic<bool>& stop, const std::function<void(std::span<const int>)>& found)
{
    return PairingLister(first, last, stop, found).list();
}

std::optional<PartnersOutcome> quickTally(int first, int last)
{
    if (last - first + 1 > TalliedNumbersAtMost)
        return std::nullopt;
    PartnersOutcome counted = countPartners(numbersOf(first, last));
    // A partial tally is never passed on.
    if (counted.whole.failure || counted.whole.stopped)
        return std::nullopt;
    return counted;
}

}  // namespace koravel
