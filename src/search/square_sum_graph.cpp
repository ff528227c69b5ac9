#include "search/square_sum_graph.h"

#include <algorithm>
#include <cmath>

namespace koravel {

bool IsPerfectSquare(long long value)
{
    if (value < 0)
        return false;
    auto root = static_cast<long long>(std::sqrt(static_cast<double>(value)));
    // The floating-point root can be one off either way for large values; compared by division,
    // so that no square passes the range of long long.
    while (root > value / std::max(root, 1LL))
        --root;
    while (root + 1 <= value / (root + 1))
        ++root;
    return root * root == value;
}

SquareSumGraph::SquareSumGraph(int first, int last) : first_(first), last_(last)
{
    starts_.reserve(static_cast<std::size_t>(size()) + 1);
    for (int x = first; x <= last; ++x) {
        starts_.push_back(static_cast<int>(partners_.size()));
        // The squares from the smallest that a partner of x can reach, each giving one partner.
        auto root = static_cast<long long>(std::sqrt(static_cast<double>(x) + first));
        while (root > 0 && root * root >= static_cast<long long>(x) + first)
            --root;
        for (++root; root * root <= static_cast<long long>(x) + last; ++root) {
            const auto partner = static_cast<int>(root * root - x);
            if (partner != x && partner >= first)
                partners_.push_back(partner);
        }
    }
    starts_.push_back(static_cast<int>(partners_.size()));
}

std::span<const int> SquareSumGraph::partnersOf(int number) const
{
    const auto index = static_cast<std::size_t>(number - first_);
    return std::span(partners_).subspan(
        static_cast<std::size_t>(starts_[index]), static_cast<std::size_t>(starts_[index + 1] - starts_[index]));
}

}  // namespace koravel
