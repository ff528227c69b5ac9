// The report as data: the passes with their candidate couples and forced pairings, and the final
// assignment, recorded from the search as it runs.
#pragma once

#include "search/pairing_total.h"
#include "search/search_listener.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace koravel {

struct Couple {
    int x = 0;
    int y = 0;
    bool operator==(const Couple&) const = default;
};

// What a search says after a pass's forced pairings, where they stop short: a number left
// without a candidate, a couple ruled out, a couple tried.
struct Remark {
    enum class Kind { NoCandidateLeft, RuledOut, Choice };
    Kind kind;
    Couple couple;  // the number alone, as x, for NoCandidateLeft
    int candidateCount = 0;  // of couple.x, for Choice
    bool forced = false;  // for Choice: its other candidates were all ruled out
    Obstruction why;  // for RuledOut
    bool operator==(const Remark&) const = default;
};

struct Pass {
    int number = 0;
    std::vector<Couple> candidates;
    std::vector<Couple> forcedPairings;
    std::vector<Remark> remarks;
};

// How many pairings a range has, and in how many of them the hostess dances with each partner
// she has in any, the partners ascending; counted apart from the search.
struct PairingTally {
    PairingCount pairings = 0;
    std::vector<std::pair<int, PairingCount>> partners;
};

struct Report {
    int first = 1;
    int last = 18;
    std::vector<Pass> passes;  // empty for a search without progress
    std::vector<Couple> finalListing;  // one couple per number, from first up; empty if none
    bool paired = true;  // false when no pairing exists
    Finding finding;  // how the pairing was found, when there is one
    int withoutPartner = -1;  // then a number without any square partner, if there is one
    std::optional<PairingTally> tally;  // where the pairing is not the only one, and was counted
    // Where it is not the only one and was not counted: the fewest pieces in which a count of
    // the hostess's partners fits the counter's default memory (1: all at once), none where no
    // number of them does.
    std::optional<unsigned> partnersPieces;
    // Where the pairings were counted and are few: every one of them, the search's first, each as
    // every number's partner, from first up.
    std::vector<std::vector<int>> pairings;
};

// "1 to 18": the range, as the page and the picture name it.
std::string rangeName(const Report& report);

// Each couple of the final listing once, its lower number first, in the listing's order.
std::vector<Couple> finalCouples(const Report& report);

// The hostess's partner in the final listing, 0 where there is none.
int hostessPartner(const Report& report);

// Whether the hostess dances with the same partner in every pairing: forced pairings alone, or
// the count says so.
bool hostessPartnerIsCertain(const Report& report);

// "1+3, 1+8": couples as the page and the picture name them.
std::string coupleList(const std::vector<Couple>& couples);

// The number of a forced pairing that had no other candidate in its pass's candidates (the lower
// when both had none), or -1 when they show neither so.
int numberWithOneCandidate(const std::vector<Couple>& candidates, const Couple& forced);

// Keeps what a search tells, as a Report.
class ReportRecorder final : public SearchListener {
public:
    void searchBegins(int first, int last) override;
    void passBegins(int passNo) override;
    void candidate(int x, int y) override;
    void forcedPairing(int x, int y) override;
    void noCandidateLeft(int number) override;
    void ruledOut(int x, int y, const Obstruction& why) override;
    void choice(int x, int y, int candidateCount, bool forced) override;
    void finalAssignment(std::span<const int> partners, const Finding& finding) override;
    void noPairing(int withoutPartner) override;

    const Report& report() const { return report_; }

private:
    Report report_;
};

// Runs the window's search and keeps its report.
Report recordSearch(bool showProgress);

// Runs the search of first to last and keeps its report.
Report recordRangeSearch(int first, int last, bool showProgress);

// Tells a recorded report to a listener in the order the search told it.
void replay(const Report& report, SearchListener& listener);

}  // namespace koravel
