// The one seam between the searches and whoever records or shows them: what a search tells as it
// runs, in the order it finds it.
#pragma once

#include <span>
#include <vector>

namespace koravel {

// Why the numbers left cannot all be paired: each of the groups has an odd count of numbers and
// can pair outside itself only with the partners, which are fewer than the groups.
struct Obstruction {
    std::vector<std::vector<int>> groups;  // each ascending, the groups in order of their first
    std::vector<int> partners;  // ascending
    bool operator==(const Obstruction&) const = default;
};

// How a final assignment was reached: by forced pairings alone, which leave no other pairing,
// or after tries, when another pairing may exist. A couple whose number's other candidates are
// all ruled out is forced, not tried.
struct Finding {
    int tries = 0;
    bool only = true;  // no other pairing exists
    bool operator==(const Finding&) const = default;
};

class SearchListener {
public:
    virtual ~SearchListener() = default;

    // Before anything else, with the range of numbers: a report of an earlier search is to be
    // cleared.
    virtual void searchBegins(int first, int last) = 0;
    // Progress, told only when it is to be shown.
    virtual void passBegins(int passNo) = 0;
    virtual void candidate(int x, int y) = 0;
    virtual void forcedPairing(int x, int y) = 0;
    // Only where forced pairings stop short (never in 1 to 18): a free number left without any
    // candidate (where no pairing exists), a couple ruled out (no pairing of the rest holds it,
    // and why), and a couple chosen for x, which has candidateCount candidates: forced where the
    // others were all ruled out just before, tried otherwise.
    virtual void noCandidateLeft(int number) = 0;
    virtual void ruledOut(int x, int y, const Obstruction& why) = 0;
    virtual void choice(int x, int y, int candidateCount, bool forced) = 0;
    // Last, one of the two: partners[i] is the partner of first + i, found as finding says; or no
    // pairing exists, and withoutPartner, when not -1, is a number that has no square partner in
    // the range at all.
    virtual void finalAssignment(std::span<const int> partners, const Finding& finding) = 0;
    virtual void noPairing(int withoutPartner) = 0;
};

}  // namespace koravel
