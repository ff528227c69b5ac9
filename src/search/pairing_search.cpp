// Passes of candidate enumeration and forced pairing, told to the listener as they go.
#include "search/pairing_search.h"

#include <array>
#include <span>

namespace koravel {
namespace {

// One entry per number, indexed by the number itself.
class NumberTable {
public:
    int& operator[](int number) { return entries_[static_cast<std::size_t>(number)]; }
    int operator[](int number) const { return entries_[static_cast<std::size_t>(number)]; }
    std::span<const int> numbers() const { return std::span(entries_).subspan(1); }

private:
    std::array<int, MaxNumber + 1> entries_{};  // entry 0 is unused
};

struct SearchTables {
    NumberTable CandidateCount{};
    NumberTable Partner{};  // 0 while unpaired
    // Deliberately kept across passes: a number paired earlier then meets an already cleared
    // count in later scans, which keeps it from being paired again.
    NumberTable LastCandidate{};
};

void enumerateCandidates(SearchTables& tables, SearchListener& listener, bool showProgress)
{
    for (int x = 1; x <= MaxNumber - 1; ++x) {
        if (tables.Partner[x] != 0)
            continue;
        for (int y = x + 1; y <= MaxNumber; ++y) {
            if (!IsSquare(x + y) || tables.Partner[y] != 0)
                continue;
            if (showProgress)
                listener.candidate(x, y);
            ++tables.CandidateCount[x];
            ++tables.CandidateCount[y];
            tables.LastCandidate[x] = y;
            tables.LastCandidate[y] = x;
        }
    }
}

// Counts are cleared as the scan goes, not after it: later numbers must see the zeros, or
// couples are announced twice and the assignment goes wrong.
bool scanForcedPairings(SearchTables& tables, SearchListener& listener, bool showProgress)
{
    bool MadeForcedPairing = false;
    for (int x = 1; x <= MaxNumber; ++x) {
        const int c = tables.LastCandidate[x];
        if (tables.CandidateCount[x] == 1 || tables.CandidateCount[c] == 1) {
            tables.Partner[x] = c;
            tables.Partner[c] = x;
            if (showProgress)
                listener.forcedPairing(x, c);
            MadeForcedPairing = true;
        }
        tables.CandidateCount[x] = 0;
        tables.CandidateCount[c] = 0;
    }
    return MadeForcedPairing;
}

}  // namespace

bool IsSquare(int sum)
{
    return sum == 4 || sum == 9 || sum == 16 || sum == 25;
}

void SearchPairings(SearchListener& listener, bool showProgress)
{
    listener.searchBegins(1, MaxNumber);
    SearchTables tables;
    int PassNo = 0;
    bool MadeForcedPairing = false;
    // The pass that ends the search is one that made no pairing; it is reported all the same.
    do {
        ++PassNo;
        if (showProgress)
            listener.passBegins(PassNo);
        enumerateCandidates(tables, listener, showProgress);
        MadeForcedPairing = scanForcedPairings(tables, listener, showProgress);
    } while (MadeForcedPairing);
    // Forced pairings alone: no other pairing holds.
    listener.finalAssignment(tables.Partner.numbers(), Finding{});
}

}  // namespace koravel
