// Validity of an assignment, and the exhaustive count that shows whether it is the only one.
#include "verification.h"

#include "pairing_search.h"

#include <vector>

namespace koravel {
namespace {

// Judges a final listing in two independent ways: findAssignmentFault() checks its entries one by
// one, and countSquareSumPairings() counts all possible pairings without looking at it.
// verifyAssignment() joins both into a verdict that passes only if the listing is valid and the
// count is exactly one.
std::string listed(const Couple& couple)
{
    return std::to_string(couple.x) + "+" + std::to_string(couple.y);
}

bool isNumber(int value)
{
    return value >= 1 && value <= MaxNumber;
}

// Pairs the lowest unpaired number with each possible partner in turn; paired[0] is unused.
long long countCompletions(std::vector<bool>& paired)
{
    // Always taking the lowest free number counts each pairing once, not once for every order of
    // its couples. For 1 to 8, the branch 1+3 leaves 6 without a partner and adds 0, while 1+8
    // leads to 2+7, 3+6 and 4+5 and adds 1.
    std::size_t lowest = 1;
    while (lowest < paired.size() && paired[lowest])
        ++lowest;
    if (lowest == paired.size())
        return 1;
    long long count = 0;
    paired[lowest] = true;
    for (std::size_t partner = lowest + 1; partner < paired.size(); ++partner) {
        if (paired[partner] || !IsSquare(static_cast<int>(lowest + partner)))
            continue;
        paired[partner] = true;
        count += countCompletions(paired);
        paired[partner] = false;
    }
    // Undone before returning, so that the caller goes on with the marks it had.
    paired[lowest] = false;
    return count;
}

}  // namespace

std::optional<std::string> findAssignmentFault(const std::vector<Couple>& finalListing)
{
    // Comes first, because the checks below index the listing by number.
    if (finalListing.size() != static_cast<std::size_t>(MaxNumber))
        return "the listing has " + std::to_string(finalListing.size()) + " lines, not " + std::to_string(MaxNumber);
    for (int x = 1; x <= MaxNumber; ++x) {
        const Couple& couple = finalListing[static_cast<std::size_t>(x - 1)];
        if (couple.x != x)
            return "line " + std::to_string(x) + " lists " + std::to_string(couple.x) + " instead of "
                + std::to_string(x);
        if (couple.y == 0)
            return std::to_string(x) + " has no partner";
        // Must precede the look-up of the partner's line, which uses couple.y - 1 as an index.
        if (!isNumber(couple.y) || couple.y == x)
            return listed(couple) + " is not a couple of two different numbers from 1 to " + std::to_string(MaxNumber);
        if (!IsSquare(x + couple.y))
            return listed(couple) + " does not add up to a perfect square";
        // Requiring the partner to name x in return also rules out a number taken twice: if 1 and
        // 10 both list 15, the line of 15 can return only one of them.
        const Couple& back = finalListing[static_cast<std::size_t>(couple.y - 1)];
        if (back.y != x)
            return listed(couple) + " is not returned: " + listed(back);
    }
    return std::nullopt;
}

long long countSquareSumPairings(int maxNumber)
{
    // One element more than there are numbers, so that a number is its own index. maxNumber must
    // not be negative; an odd one gives 0.
    std::vector<bool> paired(static_cast<std::size_t>(maxNumber) + 1, false);
    return countCompletions(paired);
}

Verdict verifyAssignment(const std::vector<Couple>& finalListing)
{
    const long long count = countSquareSumPairings(MaxNumber);
    const std::string counted = "an exhaustive search finds " + std::to_string(count) + " square-sum pairing"
        + (count == 1 ? "" : "s") + " of 1 to " + std::to_string(MaxNumber);
    if (const auto fault = findAssignmentFault(finalListing))
        return {false, "invalid: " + *fault + "; " + counted};
    // A valid listing is itself one of the pairings counted, so another count here means that
    // there are more.
    if (count != 1)
        return {false, "valid but not unique: " + counted};
    return {true,
        "valid and unique: every number is paired once, symmetrically, with a square sum, and " + counted
            + "; the hostess dances with " + std::to_string(finalListing.front().y)};
}

}  // namespace koravel
