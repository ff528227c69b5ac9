// Counting every pairing of a set of numbers into couples with square sums (the perfect
// matchings of their square-sum graph), exactly, by a dynamic program over an order of the
// numbers that keeps only those still waiting for a partner.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace koravel {

__extension__ typedef unsigned __int128 PairingCount;

std::string toDecimal(PairingCount count);

// Piece index of pieces: the states of the widest turn are split among the pieces, and their
// counts add up to the whole.
struct Piece {
    unsigned index = 0;
    unsigned of = 1;
};

struct CountSettings {
    unsigned threads = 0;  // 0: every core
    std::size_t memoryLimit = 0;  // bytes of tables; 0: none
    Piece piece;
    // Told once the order is chosen, before the count starts: the most numbers that wait at once
    // (in the piece), so that 2 to it bounds the states a turn holds.
    std::function<void(int waiting)> planned;
    // Told now and then, from the counting thread: the share of the work done, 0 to 1.
    std::function<void(double share)> progress;
    // Set from elsewhere (a signal handler) to stop at once.
    const std::atomic<bool>* stop = nullptr;
    // Told the count's states between two steps, as a checkpoint's bytes: every checkpointEvery
    // and when the count is stopped, so that a count can go on after its job's end.
    std::function<void(const std::string& checkpoint)> checkpoint;
    std::chrono::seconds checkpointEvery{300};
    // A checkpoint to go on from, as told to checkpoint; refused for other numbers, another order
    // or another piece.
    const std::string* resume = nullptr;
};

struct CountOutcome {
    PairingCount count = 0;
    // What stopped the count, when it did not finish: stopped, the memory limit, or a count
    // beyond 128 bits.
    std::optional<std::string> failure;
    bool stopped = false;
    std::size_t peakStates = 0;  // the most states held after a turn
};

// Counts the ways to split numbers (distinct, at most 400 of them, 0 or more) into couples whose
// sums are perfect squares.
CountOutcome countPairings(const std::vector<int>& numbers, const CountSettings& settings = {});

// The numbers first to last.
std::vector<int> numbersOf(int first, int last);

}  // namespace koravel
