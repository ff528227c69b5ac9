// Validity of an assignment, and the exhaustive count that shows whether it is the only one.
#include "verification.h"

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
    int root = 0;
    while ((root + 1) * (root + 1) <= value)
        ++root;
    return value >= 0 && root * root == value;
}

// Pairs the lowest unpaired number with each possible partner in turn; paired[0] is unused.
long long countCompletions(std::vector<bool>& paired)
{
    std::size_t lowest = 1;
    while (lowest < paired.size() && paired[lowest])
        ++lowest;
    if (lowest == paired.size())
        return 1;
    long long count = 0;
    paired[lowest] = true;
    for (std::size_t partner = lowest + 1; partner < paired.size(); ++partner) {
        if (paired[partner] || !isPerfectSquare(static_cast<int>(lowest + partner)))
            continue;
        paired[partner] = true;
        count += countCompletions(paired);
        paired[partner] = false;
    }
    paired[lowest] = false;
    return count;
}

}  // namespace

std::optional<std::string> findAssignmentFault(const std::vector<Couple>& finalListing, int maxNumber)
{
    if (finalListing.size() != static_cast<std::size_t>(maxNumber))
        return "the listing has " + std::to_string(finalListing.size()) + " lines, not " + std::to_string(maxNumber);
    for (int x = 1; x <= maxNumber; ++x) {
        const Couple& couple = finalListing[static_cast<std::size_t>(x - 1)];
        if (couple.x != x)
            return "line " + std::to_string(x) + " lists " + std::to_string(couple.x) + " instead of "
                + std::to_string(x);
        if (couple.y == 0)
            return std::to_string(x) + " has no partner";
        if (couple.y < 1 || couple.y > maxNumber || couple.y == x)
            return listed(couple) + " is not a couple of two different numbers from 1 to " + std::to_string(maxNumber);
        if (!isPerfectSquare(x + couple.y))
            return listed(couple) + " does not add up to a perfect square";
        const Couple& back = finalListing[static_cast<std::size_t>(couple.y - 1)];
        if (back.y != x)
            return listed(couple) + " is not returned: " + listed(back);
    }
    return std::nullopt;
}

long long countSquareSumPairings(int maxNumber)
{
    if (maxNumber < 0 || maxNumber > MaxCountedNumber)
        throw std::out_of_range("the exhaustive count takes 0 to " + std::to_string(MaxCountedNumber));
    std::vector<bool> paired(static_cast<std::size_t>(maxNumber) + 1, false);
    return countCompletions(paired);
}

Verdict verifyAssignment(const std::vector<Couple>& finalListing, int maxNumber)
{
    const long long count = countSquareSumPairings(maxNumber);
    const std::string counted = "an exhaustive search finds " + std::to_string(count) + " square-sum pairing"
        + (count == 1 ? "" : "s") + " of 1 to " + std::to_string(maxNumber);
    if (const auto fault = findAssignmentFault(finalListing, maxNumber))
        return {false, "invalid: " + *fault + "; " + counted};
    if (count != 1)
        return {false, "valid but not unique: " + counted};
    return {true,
        "valid and unique: every number is paired once, symmetrically, with a square sum, and " + counted
            + "; the hostess dances with " + std::to_string(finalListing.front().y)};
}

}  // namespace koravel
