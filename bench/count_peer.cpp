// The plain peer the counter is held to: a single-threaded frontier count with
// std::unordered_map over a greedy order (next the number with the most neighbours already
// taken, the smallest on a tie), as a first careful implementation would be.
// usage: count_peer LAST: prints the count of pairings of 1 to LAST and the seconds it took.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

__extension__ typedef unsigned __int128 Count;

std::string decimal(Count count)
{
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(count % 10));
        count /= 10;
    } while (count != 0);
    return {digits.rbegin(), digits.rend()};
}

bool square(int value)
{
    int root = 0;
    while ((root + 1) * (root + 1) <= value)
        ++root;
    return root * root == value;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    const auto started = std::chrono::steady_clock::now();
    const int size = std::atoi(argv[1]);
    std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(size));
    for (int a = 0; a < size; ++a) {
        for (int b = 0; b < size; ++b) {
            if (a != b && square(a + b + 2))
                neighbours[static_cast<std::size_t>(a)].push_back(b);
        }
    }
    std::vector<int> order, turn(static_cast<std::size_t>(size), -1), taken(static_cast<std::size_t>(size), 0);
    for (int step = 0; step < size; ++step) {
        int next = -1;
        for (int v = 0; v < size; ++v) {
            if (turn[static_cast<std::size_t>(v)] < 0
                && (next < 0 || taken[static_cast<std::size_t>(v)] > taken[static_cast<std::size_t>(next)]))
                next = v;
        }
        turn[static_cast<std::size_t>(next)] = step;
        order.push_back(next);
        for (const int u : neighbours[static_cast<std::size_t>(next)])
            ++taken[static_cast<std::size_t>(u)];
    }
    // A state: the numbers taken and still waiting, as bits of their own index (up to 128).
    struct Key {
        std::uint64_t low, high;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& key) const { return std::hash<std::uint64_t>()(key.low * 31 + key.high); }
    };
    const auto bit = [](Key key, int index, bool set) {
        std::uint64_t& word = index < 64 ? key.low : key.high;
        const std::uint64_t mask = std::uint64_t{1} << (index % 64);
        word = set ? word | mask : word & ~mask;
        return key;
    };
    const auto has = [](Key key, int index) {
        return ((index < 64 ? key.low : key.high) >> (index % 64)) & 1;
    };
    std::vector<int> lastTurn(static_cast<std::size_t>(size), -1);
    for (int u = 0; u < size; ++u) {
        for (const int w : neighbours[static_cast<std::size_t>(u)])
            lastTurn[static_cast<std::size_t>(u)]
                = std::max(lastTurn[static_cast<std::size_t>(u)], turn[static_cast<std::size_t>(w)]);
    }
    std::unordered_map<Key, Count, Hash> states{{Key{0, 0}, 1}};
    for (int step = 0; step < size; ++step) {
        const int v = order[static_cast<std::size_t>(step)];
        const int last = lastTurn[static_cast<std::size_t>(v)];
        std::unordered_map<Key, Count, Hash> next;
        for (const auto& [state, count] : states) {
            for (const int u : neighbours[static_cast<std::size_t>(v)]) {
                if (turn[static_cast<std::size_t>(u)] < step && has(state, u))
                    next[bit(state, u, false)] += count;
            }
            if (last > step)
                next[bit(state, v, true)] += count;
        }
        // A waiting number whose last neighbour has had its turn now can no longer be paired.
        Key dying{0, 0};
        for (int u = 0; u < size; ++u) {
            if (lastTurn[static_cast<std::size_t>(u)] == step)
                dying = bit(dying, u, true);
        }
        for (auto it = next.begin(); it != next.end();)
            it = (it->first.low & dying.low) != 0 || (it->first.high & dying.high) != 0 ? next.erase(it)
                                                                                        : std::next(it);
        states = std::move(next);
    }
    const auto found = states.find(Key{0, 0});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s %.3f\n", decimal(found == states.end() ? 0 : found->second).c_str(), seconds);
    return 0;
}
