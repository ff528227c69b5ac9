// Counting every pairing of a set of numbers into couples with square sums (the perfect
// matchings of their square-sum graph), exactly, by a dynamic program over an order of the
// numbers that keeps only those still waiting for a partner.
#pragma once

#include "search/pairing_total.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace koravel {

// Piece index of pieces: the states of the widest turn are split among the pieces, and their
// counts add up to the whole.
struct Piece {
    unsigned index = 0;
    unsigned of = 1;
};

// What a count will hold, known once its order is chosen, before it starts.
struct CountEstimate {
    int waiting = 0;  // the most numbers that wait at once (in the piece): 2 to it bounds a turn's states
    double states = 0;  // about how many states its widest turn holds (on this rank); 0 where not estimated
    double bytes = 0;  // about the memory they take, the tables old and new and the outputs' buffers
};

// "about 21 GiB", "about 640 MiB".
std::string aboutSize(double bytes);

// Takes a checkpoint's bytes piece by piece; false once they cannot be written.
using CheckpointSink = std::function<bool(std::string_view bytes)>;
// Writes a checkpoint into its sink, a buffer at a time.
using CheckpointWriter = std::function<void(const CheckpointSink& sink)>;
// Reads up to size bytes of a checkpoint: how many, 0 at its end, or why they cannot be read.
using CheckpointSource = std::function<std::variant<std::size_t, std::string>(char* buffer, std::size_t size)>;

class CountPeers;

struct CountSettings {
    unsigned threads = 0;  // 0: the cores the process may run on
    unsigned long long memoryLimit = 0;  // bytes of tables, past what 32 bits address; 0: none
    Piece piece;
    // Told once the order is chosen, before the count starts; a count whose estimate is past the
    // memory limit is refused then, with the smallest number of pieces that fits.
    std::function<void(const CountEstimate& estimate)> planned;
    // Told now and then, from the counting thread: the share of the work done, 0 to 1.
    std::function<void(double share)> progress;
    // Set from elsewhere (a signal handler) to stop at once, in the planning too.
    const std::atomic<bool>* stop = nullptr;
    // Saves the count's states between two steps, every checkpointEvery and when the count is
    // stopped, so that a count can go on after its job's end; the reason when they could not be
    // saved, which ends the count.
    std::function<std::optional<std::string>(const CheckpointWriter& write)> checkpoint;
    std::chrono::seconds checkpointEvery{300};
    // A checkpoint to go on from, as written for checkpoint; refused when it is damaged, or of
    // other numbers, another order or another piece.
    const CheckpointSource* resume = nullptr;
    // The other ranks where the count is spread over several processes, each with as many
    // threads; their checkpoints are saved together, a file each.
    CountPeers* peers = nullptr;
};

struct CountOutcome {
    PairingCount count = 0;
    // Why the count did not finish (the memory limit, a count beyond 128 bits, a damaged
    // checkpoint), or why a stopped count's checkpoint could not be saved.
    std::optional<std::string> failure;
    bool stopped = false;
    bool failedElsewhere = false;  // another rank's failure ended the count, with its own line
    std::size_t peakStates = 0;  // the most states held after a turn
};

// Counts the ways to split numbers (distinct, at most 400 of them, 0 or more) into couples whose
// sums are perfect squares.
CountOutcome countPairings(const std::vector<int>& numbers, const CountSettings& settings = {});

struct PartnersOutcome {
    // Each partner of the first number and the pairings (of the piece) in which it is hers; their
    // sum is the count of all of them.
    std::vector<std::pair<int, PairingCount>> partners;
    CountOutcome whole;  // count: the sum; failure and stopped as for a count
};

// The pairings of numbers by the first number's partner: one order and one split into pieces for
// all, so that each partner's counts in the pieces add up to its count in the whole.
PartnersOutcome countPartners(const std::vector<int>& numbers, const CountSettings& settings = {});

// The fewest pieces, a power of two, of which a count of numbers fits in settings' memory limit
// (1: the whole count), known by planning it alone, as the count would before it starts; none
// where no order is narrow enough, or not even the most pieces the count suggests fit.
std::optional<unsigned> piecesThatFit(const std::vector<int>& numbers, const CountSettings& settings = {});

// The numbers first to last.
std::vector<int> numbersOf(int first, int last);

}  // namespace koravel
