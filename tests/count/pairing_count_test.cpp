// The counter against an independent one (plain backtracking with its own square test) on every
// range that one can finish, and its pieces, threads, limits and stop.
#include "count/checkpoint.h"
#include "count/pairing_count.h"
#include "report/verification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string_view>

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

// A checkpoint held in memory, as a file would hold it.
CheckpointSource sourceOf(const std::string& bytes)
{
    return [&bytes, at = std::size_t{0}](char* buffer, std::size_t size) mutable {
        const std::size_t taken = std::min(size, bytes.size() - at);
        std::copy_n(bytes.data() + at, taken, buffer);
        at += taken;
        return std::variant<std::size_t, std::string>(taken);
    };
}

// The checkpoint of a count of numbers stopped once it is past half way.
std::string stoppedHalfWay(const std::vector<int>& numbers, CountSettings settings = {})
{
    std::atomic<bool> stop = false;
    std::string saved;
    settings.stop = &stop;
    settings.progress = [&](double share) {
        if (share > 0.5)
            stop = true;
    };
    settings.checkpoint = [&](const CheckpointWriter& write) {
        saved.clear();
        write([&](std::string_view bytes) {
            saved += bytes;
            return true;
        });
        return std::optional<std::string>();
    };
    EXPECT_TRUE(countPairings(numbers, settings).stopped);
    return saved;
}

CountOutcome resumedFrom(const std::string& checkpoint, const std::vector<int>& numbers, CountSettings settings = {})
{
    const CheckpointSource source = sourceOf(checkpoint);
    settings.resume = &source;
    return countPairings(numbers, settings);
}

TEST(Checkpoint, ChecksumIsCrc64OfXz)
{
    Crc64 crc;
    crc.add("123456789");
    EXPECT_EQ(crc.value(), 0x995DC9BBDF1939FAULL);
    Crc64 inPieces;
    inPieces.add("1234");
    inPieces.add("56789");
    EXPECT_EQ(inPieces.value(), crc.value());
    EXPECT_EQ(Crc64().value(), 0U);
}

// A count stopped half way leaves a checkpoint from which it goes on to the same count, at any
// number of threads; the checkpoint is refused for other numbers and for another piece.
TEST(Checkpoint, AStoppedCountGoesOnToTheSameCount)
{
    const std::vector<int> numbers = numbersOf(1, 60);
    const std::string saved = stoppedHalfWay(numbers);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(toDecimal(resumedFrom(saved, numbers).count), "4366714");
    CountSettings others;
    others.threads = 5;
    EXPECT_EQ(toDecimal(resumedFrom(saved, numbers, others).count), "4366714");
    const auto refusal = [&](const std::vector<int>& them, CountSettings settings) {
        return resumedFrom(saved, them, settings).failure.value_or("counted");
    };
    const std::string notThis = "the checkpoint is not one of this count (its numbers, order and piece)";
    EXPECT_EQ(refusal(numbersOf(1, 62), {}), notThis);
    CountSettings piece;
    piece.piece = {0, 2};
    EXPECT_EQ(refusal(numbers, piece), notThis);
}

TEST(Checkpoint, APieceGoesOnToItsCount)
{
    const std::vector<int> numbers = numbersOf(1, 60);
    CountSettings piece;
    piece.piece = {1, 3};
    const PairingCount whole = countPairings(numbers, piece).count;
    EXPECT_EQ(resumedFrom(stoppedHalfWay(numbers, piece), numbers, piece).count, whole);
}

// Where no state is left half way (a range of no pairing, as a rank or a piece may be at a
// turn), the checkpoint holds none and goes on to its count.
TEST(Checkpoint, OneOfNoStatesGoesOnToItsCount)
{
    const std::vector<int> numbers = numbersOf(1, 10);
    const std::string saved = stoppedHalfWay(numbers);
    ASSERT_NE(saved.find(" states 0 "), std::string::npos) << saved;
    const CountOutcome resumed = resumedFrom(saved, numbers);
    EXPECT_FALSE(resumed.failure) << *resumed.failure;
    EXPECT_EQ(toDecimal(resumed.count), "0");
}

// Each damage is refused with its line and no count, never counted wrong: the states are
// checked one by one against their turn, and the checksum covers what is left.
TEST(Checkpoint, DamageIsRefusedWithItsLine)
{
    const std::vector<int> numbers = numbersOf(1, 60);
    const std::string saved = stoppedHalfWay(numbers);
    const std::size_t body = saved.find('\n') + 1;
    const std::size_t trailer = saved.size() - 23;
    ASSERT_GT(trailer, body + 3 * RecordBytes);
    const std::string firstRecord = saved.substr(body, RecordBytes);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string damaged = saved;
        damaged.replace(damaged.find(from), from.size(), to);
        return damaged;
    };
    const auto flipped = [&](std::size_t at, int bit) {
        std::string damaged = saved;
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
        return damaged;
    };
    const std::string checksum = "the checkpoint is damaged: its checksum does not match";
    const std::string notState = "the checkpoint is damaged: it holds a state that its turn cannot have";
    const std::string cut = "the checkpoint is damaged: it ends before its ";
    const std::string header = "the checkpoint is damaged: its header line is not one koravel-report writes";
    struct Damage {
        const char* what;
        std::string bytes;
        std::string refusal;  // the line, or its start
    };
    const std::string turn = saved.substr(saved.find(" turn ") + 6, saved.find(" states") - saved.find(" turn ") - 6);
    const std::string states
        = saved.substr(saved.find(" states ") + 8, saved.find(" counts") - saved.find(" states ") - 8);
    const std::vector<Damage> damages = {
        {"empty", "", "the checkpoint is empty"},
        {"another file", "P6\n2 2\n255\n", "the file is not a checkpoint of koravel-report"},
        {"the header alone", saved.substr(0, body), cut},
        {"cut at a record's end", saved.substr(0, body + RecordBytes), cut},
        {"cut inside a record", saved.substr(0, body + RecordBytes + 5), cut},
        {"cut before the checksum", saved.substr(0, trailer), "the checkpoint is damaged: it ends before its checksum"},
        {"a record twice", saved.substr(0, body) + firstRecord + saved.substr(body),
            "the checkpoint is damaged: it holds a state twice"},
        {"a record dropped", saved.substr(0, body) + saved.substr(body + RecordBytes), cut},
        {"the turn one later", replaced(" turn " + turn + " ", " turn " + std::to_string(std::stoi(turn) + 1) + " "),
            notState},
        {"a turn not a number", replaced(" turn " + turn + " ", " turn x "), header},
        {"a turn past 2^64", replaced(" turn " + turn + " ", " turn 99999999999999999999 "), header},
        {"an empty turn", replaced(" turn " + turn + " ", " turn  "), header},
        {"no states in the header", replaced(" states " + states + " ", " states 0 "),
            "the checkpoint is damaged: it holds more than its states, or its checksum is lost"},
        {"an older format", replaced("checkpoint 3 ", "checkpoint 2 "),
            "the checkpoint is of format 2, which this koravel-report (3) does not read; count again without "
            "--resume"},
        {"a bit of a count", flipped(body + 8, 3), checksum},
        {"a high bit of a state", flipped(body + 7, 6), notState},
        {"a count's every bit", saved.substr(0, body + 8) + std::string(16, '\xff') + saved.substr(body + 24),
            "the checkpoint is damaged: it holds a count of 0 or wider than its header says"},
        {"a stretch zeroed", saved.substr(0, body) + std::string(2 * RecordBytes, '\0') + saved.substr(body + 48),
            "the checkpoint is damaged: it holds a count of 0 or wider than its header says"},
        {"the checksum changed", flipped(trailer + 10, 0), checksum},
        {"more after the checksum", saved + "x", "the checkpoint is damaged: something follows its checksum"},
    };
    for (const Damage& damage : damages) {
        const CountOutcome outcome = resumedFrom(damage.bytes, numbers);
        EXPECT_FALSE(outcome.stopped) << damage.what;
        ASSERT_TRUE(outcome.failure) << damage.what << ": counted " << toDecimal(outcome.count);
        EXPECT_TRUE(outcome.failure->starts_with(damage.refusal)) << damage.what << ": " << *outcome.failure;
    }
}

// The states a checkpoint names are checked against the memory limit before any is read.
TEST(Checkpoint, TooManyStatesForTheLimitAreRefusedFirst)
{
    const std::vector<int> numbers = numbersOf(1, 60);
    std::string saved = stoppedHalfWay(numbers);
    const std::size_t at = saved.find(" states ") + 8;
    saved.replace(at, saved.find(' ', at) - at, "100000000000");
    CountSettings limited;
    limited.memoryLimit = 1 << 30;
    EXPECT_EQ(resumedFrom(saved, numbers, limited).failure.value_or("counted"),
        "the checkpoint's 100000000000 states need more memory than the limit of 1 GiB");
}

// A save that fails ends the count with its reason, stopped or not.
TEST(Checkpoint, ASaveThatFailsEndsTheCount)
{
    std::atomic<bool> stop = false;
    CountSettings settings;
    settings.stop = &stop;
    settings.progress = [&](double) {
        stop = true;
    };
    settings.checkpoint = [](const CheckpointWriter& write) {
        write([](std::string_view) { return false; });
        return std::optional<std::string>("No space left on device");
    };
    const CountOutcome outcome = countPairings(numbersOf(1, 60), settings);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.failure.value_or("saved"),
        "the checkpoint cannot be saved (No space left on device); the file keeps the one before, if any");
}

// Each partner's counts in the pieces add up to its count in the whole, and every piece counts,
// one without pairings too.
TEST(PartnerCount, PiecesAddUpForEveryPartner)
{
    struct Range {
        int first;
        int last;
    };
    for (const Range range : {Range{6, 19}, Range{1, 26}, Range{1, 32}, Range{0, 33}, Range{5, 44}}) {
        const std::vector<int> numbers = numbersOf(range.first, range.last);
        const PartnersOutcome whole = countPartners(numbers);
        PairingCount sum = 0;
        for (const auto& [partner, count] : whole.partners) {
            sum += count;
            std::vector<int> rest;
            for (const int number : numbers) {
                if (number != range.first && number != partner)
                    rest.push_back(number);
            }
            EXPECT_EQ(count, countPairings(rest).count) << range.first << " with " << partner;
        }
        EXPECT_EQ(sum, whole.whole.count);
        for (unsigned pieces = 2; pieces <= 8; ++pieces) {
            std::vector<PairingCount> sums(whole.partners.size());
            for (unsigned index = 0; index < pieces; ++index) {
                CountSettings settings;
                settings.piece = {index, pieces};
                const PartnersOutcome piece = countPartners(numbers, settings);
                ASSERT_EQ(piece.partners.size(), sums.size());
                for (std::size_t at = 0; at < sums.size(); ++at)
                    sums[at] += piece.partners[at].second;
            }
            for (std::size_t at = 0; at < sums.size(); ++at) {
                EXPECT_EQ(toDecimal(sums[at]), toDecimal(whole.partners[at].second))
                    << range.first << " to " << range.last << " in " << pieces << " pieces, partner "
                    << whole.partners[at].first;
            }
        }
    }
}

// A stop in the planning of a large range ends it at once, as a stop.
TEST(PairingCount, StopsWhilePlanning)
{
    std::atomic<bool> stop = true;
    CountSettings settings;
    settings.stop = &stop;
    const CountOutcome outcome = countPairings(numbersOf(1, 1000), settings);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.failure);
}

// Many threads cost their buffers little: 1 to 80 fits in a small limit with 1024.
TEST(PairingCount, ManyThreadsFitInTheLimit)
{
    CountSettings settings;
    settings.threads = 1024;
    settings.memoryLimit = std::size_t{512} << 20;
    const CountOutcome outcome = countPairings(numbersOf(1, 80), settings);
    EXPECT_FALSE(outcome.failure) << *outcome.failure;
    EXPECT_EQ(toDecimal(outcome.count), "351090349416");
}

// The estimate told before the count is near the states its widest turn holds, and a count
// whose estimate is past the limit is refused before a state is made, naming the pieces that fit.
TEST(PairingCount, EstimatesItsPeakAndRefusesWhatCannotFit)
{
    for (const int last : {90, 96}) {
        CountEstimate told;
        CountSettings settings;
        settings.planned = [&](const CountEstimate& estimate) {
            told = estimate;
        };
        const CountOutcome outcome = countPairings(numbersOf(1, last), settings);
        EXPECT_NEAR(told.states / static_cast<double>(outcome.peakStates), 1.0, 0.2) << "1 to " << last;
        EXPECT_GT(told.bytes, told.states * 12) << "1 to " << last;
    }
    CountSettings limited;
    limited.memoryLimit = std::size_t{7} << 30;
    limited.threads = 2;
    const CountOutcome refused = countPairings(numbersOf(1, 110), limited);
    EXPECT_EQ(refused.failure.value_or("counted"),
        "the count needs about 24 GiB, more than the limit of 7 GiB; --piece K/4 fits in it");
    EXPECT_EQ(refused.peakStates, 0U);
}

// What a page suggests is what the count would do: the pieces it names in its refusal, the whole
// where it fits, none where no order is narrow enough.
TEST(PairingCount, PlannedAloneNamesThePiecesTheCountWould)
{
    CountSettings limited;
    limited.memoryLimit = std::size_t{7} << 30;
    limited.threads = 2;
    EXPECT_EQ(piecesThatFit(numbersOf(1, 110), limited), 4U) << "as the refusal above";
    EXPECT_EQ(piecesThatFit(numbersOf(1, 40), limited), 1U);
    EXPECT_EQ(piecesThatFit(numbersOf(1, 300), limited), std::nullopt);
    limited.memoryLimit = 1024;
    EXPECT_EQ(piecesThatFit(numbersOf(1, 110), limited), std::nullopt) << "not even the most pieces fit";
}

}  // namespace
}  // namespace koravel
