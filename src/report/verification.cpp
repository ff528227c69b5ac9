// Validity of an assignment, and the exhaustive count that shows whether it is the only one.
#include "report/verification.h"

#include <stdexcept>
#include <vector>

namespace koravel {
namespace {

std::string listed(const Couple& couple)
{
    return std::to_string(couple.x) + "+" + std::to_string(couple.y);
}

// Deliberately not the search's own test, which knows only the squares up to 25.
bool isPerfectSquare(int value)
{
    // Climbs to the largest root whose square does not exceed value: 24 stops at 4, and 16 differs
    // from 24. For a negative value the loop does not run, and the sign test below rejects it.
    int root = 0;
    while ((root + 1) * (root + 1) <= value)
        ++root;
    return value >= 0 && root * root == value;
}

// Pairs the lowest unpaired number with each possible partner in turn; paired[i] stands for
// first + i.
long long countCompletions(std::vector<bool>& paired, int first)
{
    std::size_t lowest = 0;
    while (lowest < paired.size() && paired[lowest])
        ++lowest;
    // With nobody left to pair, the choices made so far form one complete pairing. An empty range
    // therefore counts as 1, while an odd one gives 0, as its last number finds no partner to try.
    if (lowest == paired.size())
        return 1;
    long long count = 0;
    paired[lowest] = true;
    // Numbers below lowest are already paired, so the search starts above it. Since lowest must be
    // paired with somebody, fixing it first counts a pairing once, whatever the order of its
    // couples.
    for (std::size_t partner = lowest + 1; partner < paired.size(); ++partner) {
        // The indexes stand for first + lowest and first + partner, hence twice first: with first
        // 5, indexes 0 and 6 mean 5+11, and 10 + 6 = 16 is a square.
        if (paired[partner] || !isPerfectSquare(2 * first + static_cast<int>(lowest + partner)))
            continue;
        paired[partner] = true;
        count += countCompletions(paired, first);
        // Both marks are undone after use, so the caller goes on with the vector as it was before
        // the call.
        paired[partner] = false;
    }
    paired[lowest] = false;
    return count;
}

}  // namespace

std::optional<std::string> findAssignmentFault(const std::vector<Couple>& finalListing, int first, int maxNumber)
{
    const auto numbers = static_cast<std::size_t>(maxNumber - first + 1);
    // The size is checked before anything else because the loop below indexes the listing by
    // number.
    if (finalListing.size() != numbers)
        return "the listing has " + std::to_string(finalListing.size()) + " lines, not " + std::to_string(numbers);
    for (int x = first; x <= maxNumber; ++x) {
        const Couple& couple = finalListing[static_cast<std::size_t>(x - first)];
        if (couple.x != x)
            return "line " + std::to_string(x) + " lists " + std::to_string(couple.x) + " instead of "
                + std::to_string(x);
        // This range check must come before the lookup of the partner's line, which uses couple.y
        // - first as an index.
        if (couple.y < first || couple.y > maxNumber || couple.y == x)
            return listed(couple) + " is not a couple of two different numbers from " + std::to_string(first) + " to "
                + std::to_string(maxNumber);
        if (!isPerfectSquare(x + couple.y))
            return listed(couple) + " does not add up to a perfect square";
        const Couple& back = finalListing[static_cast<std::size_t>(couple.y - first)];
        if (back.y != x)
            return listed(couple) + " is not returned: " + listed(back);
    }
    return std::nullopt;
}

long long countSquareSumPairings(int first, int maxNumber)
{
    // The limit is on how many numbers the range holds, not on the largest of them, because the
    // recursion grows steeply with that count. A range of no numbers, with maxNumber one below
    // first, is accepted and counts 1.
    if (first < 0 || maxNumber - first + 1 < 0 || maxNumber - first + 1 > MaxCountedNumber)
        throw std::out_of_range("the exhaustive count takes up to " + std::to_string(MaxCountedNumber) + " numbers");
    std::vector<bool> paired(static_cast<std::size_t>(maxNumber - first + 1), false);
    return countCompletions(paired, first);
}

Verdict verifyAssignment(const std::vector<Couple>& finalListing, int first, int maxNumber, bool saidOnly)
{
    // Tested here first, so that too large a range gives a failed verdict with an explanation
    // instead of countSquareSumPairings' exception.
    if (maxNumber - first + 1 > MaxCountedNumber)
        return {false,
            "not checked: the exhaustive count takes up to " + std::to_string(MaxCountedNumber)
                + " numbers; --count counts more"};
    const long long count = countSquareSumPairings(first, maxNumber);
    const std::string counted = "an exhaustive search finds " + std::to_string(count) + " square-sum pairing"
        + (count == 1 ? "" : "s") + " of " + std::to_string(first) + " to " + std::to_string(maxNumber);
    // The count is reduced to two flags, none and exactly one; both false stands for several
    // pairings.
    return judgeAssignment(finalListing, first, maxNumber, saidOnly, {counted, count == 0, count == 1});
}

Verdict judgeAssignment(
    const std::vector<Couple>& finalListing, int first, int maxNumber, bool saidOnly, const Tally& tally)
{
    const std::string& counted = tally.counted;
    // An empty listing is a claim that no pairing exists, so it is judged against the count before
    // findAssignmentFault could reject it for its missing lines.
    if (finalListing.empty())
        return {
            tally.none, (tally.none ? "no pairing, as the search says: " : "the search found none, yet ") + counted};
    if (const auto fault = findAssignmentFault(finalListing, first, maxNumber))
        return {false, "invalid: " + *fault + "; " + counted};
    // From here the listing is valid, and the verdict turns on whether saidOnly agrees with the
    // count: a pairing that is one of many passes if the search did not call it the only one.
    if (!tally.one)
        return {
            !saidOnly, (saidOnly ? "valid but not unique: " : "valid, one of many, as the search says: ") + counted};
    if (!saidOnly)
        return {false, "valid and unique, though the search says it is not: " + counted};
    // The listing starts at first, so its front couple holds the partner of the range's lowest
    // number; the early return for an empty listing ensures there is one.
    return {true,
        "valid and unique: every number is paired once, symmetrically, with a square sum, and " + counted
            + "; the hostess dances with " + std::to_string(finalListing.front().y)};
}

}  // namespace koravel
