// The square-sum graph of a range of numbers: a couple wherever two of them add up to a perfect
// square. A number has only a few dozen square partners, so the passes walk these lists rather
// than every pair of numbers.
#pragma once

#include <span>
#include <vector>

namespace koravel {

// True when value is a perfect square, exactly, for any value.
bool IsPerfectSquare(long long value);

class SquareSumGraph {
public:
    // The numbers first to last (first <= last).
    SquareSumGraph(int first, int last);

    int first() const { return first_; }
    int last() const { return last_; }
    int size() const { return last_ - first_ + 1; }
    // The square partners of number within the range, ascending.
    std::span<const int> partnersOf(int number) const;

private:
    int first_;
    int last_;
    std::vector<int> starts_;  // where each number's partners begin in partners_, and one past the last's
    std::vector<int> partners_;
};

}  // namespace koravel
