/*
 * Tries the given range first, then sizes from the nearest outward, and within each size slides
 * the first number up from 0, keeping ranges that the quick tally counts exactly one pairing for.
 */
#include "web/class_set.h"

#include "count/pairing_list.h"
#include "render/worksheet.h"

#include <algorithm>

namespace koravel {
namespace {

bool hasOnePairing(Range range)
{
    // An empty tally counts as no, so a range is kept only on a finished count.
    const auto tally = quickTally(range.first, range.last);
    return tally && tally->whole.count == 1;
}

// The sizes to take ranges of, nearest the given one first, each even and fit for a worksheet.
std::vector<int> sizesNear(int size)
{
    std::vector<int> sizes{size};
    // Size 20 gives 20, 18, 22, 16, 24 and so on, while each stays within the bounds.
    for (int apart = 2; apart <= WorksheetNumbersAtMost; apart += 2) {
        if (size - apart >= 2)
            sizes.push_back(size - apart);
        if (size + apart <= WorksheetNumbersAtMost)
            sizes.push_back(size + apart);
    }
    return sizes;
}

}  // namespace

std::vector<Range> classSetRanges(Range given, int count)
{
    std::vector<Range> ranges;
    const auto wanted = static_cast<std::size_t>(std::max(count, 0));
    if (hasOnePairing(given) && wanted > 0)
        ranges.push_back(given);
    for (const int size : sizesNear(given.last - given.first + 1)) {
        for (int first = 0; first <= ClassSetFirstAtMost && ranges.size() < wanted; ++first) {
            const Range range{first, first + size - 1};
            // The given range was dealt with above; taking it again would repeat a worksheet.
            if (range != given && hasOnePairing(range))
                ranges.push_back(range);
        }
    }
    return ranges;
}

}  // namespace koravel
