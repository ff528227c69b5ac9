// The counter against an independent one (plain backtracking with its own square test) on every
// range that one can finish, and its pieces, threads, limits and stop.
#include "count/pairing_count.h"
#include "report/verification.h"

#include <gtest/gtest.h>

#include <atomic>

namespace koravel {
namespace {

TEST(PairingCount, AgreesWithBacktrackingOnEveryRangeItFinishes)
{
    for (const int first : {0, 1, 2, 5}) {
        for (int last = first + 1; last - first < MaxCountedNumber; last += 2) {
            EXPECT_EQ(toDecimal(countPairings(numbersOf(first, last)).count),
                std::to_string(countSquareSumPairings(first, last)))
                << first << " to " << last;
        }
    }
}

TEST(PairingCount, CountsKnownRanges)
{
    struct Known {
        int last;
        const char* pairings;
    };
    // 1 to 26 and 1 to 32 counted by hand in the verifier's tests, 1 to 80 the published count
    // (over an order found by the local search); the rest by this counter, kept so that a change
    // of order or table shows.
    const std::vector<Known> ranges = {
        {6, "0"}, {10, "0"}, {18, "1"}, {26, "6"}, {32, "36"}, {50, "54363"}, {64, "83801506"}, {80, "351090349416"}};
    for (const Known& range : ranges)
        EXPECT_EQ(toDecimal(countPairings(numbersOf(1, range.last)).count), range.pairings) << "1 to " << range.last;
    EXPECT_EQ(toDecimal(countPairings({}).count), "1") << "nobody to pair";
    EXPECT_EQ(toDecimal(countPairings(numbersOf(1, 9)).count), "0") << "an odd count";
}

TEST(PairingCount, PiecesAddUpAndThreadsAgree)
{
    const std::vector<int> numbers = numbersOf(1, 56);
    CountSettings one;
    one.threads = 1;
    const PairingCount whole = countPairings(numbers, one).count;
    for (const unsigned pieces : {2U, 3U, 7U}) {
        PairingCount sum = 0;
        for (unsigned index = 0; index < pieces; ++index) {
            CountSettings piece;
            piece.threads = 3;
            piece.piece = {index, pieces};
            sum += countPairings(numbers, piece).count;
        }
        EXPECT_EQ(toDecimal(sum), toDecimal(whole)) << pieces << " pieces";
    }
    CountSettings many;
    many.threads = 8;
    EXPECT_EQ(toDecimal(countPairings(numbers, many).count), toDecimal(whole));
}

// Pieces fewer than the patterns take two patterns each: still every pairing exactly once.
TEST(PairingCount, PiecesOfAnyNumberAddUp)
{
    for (unsigned pieces = 2; pieces <= 12; ++pieces) {
        PairingCount sum = 0;
        for (unsigned index = 0; index < pieces; ++index) {
            CountSettings piece;
            piece.piece = {index, pieces};
            sum += countPairings(numbersOf(1, 40), piece).count;
        }
        EXPECT_EQ(toDecimal(sum), "755") << pieces << " pieces of 1 to 40";
    }
}

// Each piece holds about its share of the states where the whole holds the most, not the whole's.
TEST(PairingCount, PiecesDivideTheStatesOfTheWidestTurns)
{
    const std::vector<int> numbers = numbersOf(1, 80);
    const CountOutcome whole = countPairings(numbers);
    for (const unsigned pieces : {4U, 16U}) {
        PairingCount sum = 0;
        for (unsigned index = 0; index < pieces; ++index) {
            CountSettings settings;
            settings.piece = {index, pieces};
            const CountOutcome piece = countPairings(numbers, settings);
            sum += piece.count;
            EXPECT_LE(piece.peakStates * pieces, whole.peakStates * 2)
                << "piece " << index + 1 << " of " << pieces << ": " << piece.peakStates << " states of the whole's "
                << whole.peakStates;
        }
        EXPECT_EQ(toDecimal(sum), toDecimal(whole.count)) << pieces << " pieces";
    }
}

TEST(PairingCount, StopsAtALimitOrWhenAsked)
{
    CountSettings tight;
    tight.memoryLimit = 64 * 1024;
    const CountOutcome limited = countPairings(numbersOf(1, 60), tight);
    ASSERT_TRUE(limited.failure.has_value());
    EXPECT_EQ(*limited.failure, "the count needs more memory than the limit of 64 KiB");
    EXPECT_FALSE(limited.stopped);

    std::atomic<bool> stop = true;
    CountSettings stopped;
    stopped.stop = &stop;
    const CountOutcome outcome = countPairings(numbersOf(1, 60), stopped);
    EXPECT_TRUE(outcome.stopped);
}

TEST(PairingCount, WritesAllOf128Bits)
{
    EXPECT_EQ(toDecimal(0), "0");
    EXPECT_EQ(toDecimal(~PairingCount{0}), "340282366920938463463374607431768211455");
}

// A count stopped half way leaves a checkpoint from which it goes on to the same count; the
// checkpoint is refused for other numbers and for another piece.
TEST(PairingCount, GoesOnFromTheCheckpointOfAStoppedCount)
{
    const std::vector<int> numbers = numbersOf(1, 60);
    std::atomic<bool> stop = false;
    std::string saved;
    CountSettings settings;
    settings.stop = &stop;
    settings.progress = [&](double share) {
        if (share > 0.5)
            stop = true;
    };
    settings.checkpoint = [&](const std::string& checkpoint) {
        saved = checkpoint;
    };
    EXPECT_TRUE(countPairings(numbers, settings).stopped);
    ASSERT_FALSE(saved.empty());

    CountSettings resumed;
    resumed.resume = &saved;
    EXPECT_EQ(toDecimal(countPairings(numbers, resumed).count), "4366714");
    EXPECT_TRUE(countPairings(numbersOf(1, 62), resumed).failure) << "other numbers";
    resumed.piece = {0, 2};
    EXPECT_TRUE(countPairings(numbers, resumed).failure) << "another piece";
}

}  // namespace
}  // namespace koravel
