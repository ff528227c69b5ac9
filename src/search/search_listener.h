// The one seam between the searches and whoever records or shows them: what a search tells as it
// runs, in the order it finds it.
#pragma once

#include <span>

namespace koravel {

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
    // candidate, a couple tried where nothing is forced (number has candidateCount candidates),
    // and a tried couple taken back.
    virtual void noCandidateLeft(int number) = 0;
    virtual void choice(int x, int y, int candidateCount) = 0;
    virtual void undo(int x, int y) = 0;
    // Last, one of the two: partners[i] is the partner of first + i; or no pairing exists, and
    // withoutPartner, when not -1, is a number that has no square partner in the range at all.
    virtual void finalAssignment(std::span<const int> partners) = 0;
    virtual void noPairing(int withoutPartner) = 0;
};

}  // namespace koravel
