// Counting every pairing of a set of numbers into couples with square sums (the perfect
// matchings of their square-sum graph), exactly, by a dynamic program over an order of the
// numbers that keeps only those still waiting for a partner.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace koravel {

__extension__ typedef unsigned __int128 PairingCount;

std::string toDecimal(PairingCount count);

// Piece index of pieces: the states of an early step are split among the pieces, and their
// counts add up to the whole.
struct Piece {
    unsigned index = 0;
    unsigned of = 1;
};

struct CountSettings {
    unsigned threads = 0;  // 0: every core
    std::size_t memoryLimit = 0;  // bytes of tables; 0: none
    Piece piece;
    // Told now and then, from the counting thread: the share of the work done, 0 to 1.
    std::function<void(double share)> progress;
    // Set from elsewhere (a signal handler) to stop at once.
    const std::atomic<bool>* stop = nullptr;
};

struct CountOutcome {
    PairingCount count = 0;
    // What stopped the count, when it did not finish: stopped, the memory limit, or a count
    // beyond 128 bits.
    std::optional<std::string> failure;
    bool stopped = false;
};

// Counts the ways to split numbers (distinct, at most 400 of them, 0 or more) into couples whose
// sums are perfect squares.
CountOutcome countPairings(const std::vector<int>& numbers, const CountSettings& settings = {});

// The numbers first to last.
std::vector<int> numbersOf(int first, int last);

}  // namespace koravel
