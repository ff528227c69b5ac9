// The report as data: the passes with their candidate couples and forced pairings, and the final
// assignment, recorded from the search as it runs.
#pragma once

#include "search_listener.h"

#include <string>
#include <vector>

namespace koravel {

struct Couple {
    int x = 0;
    int y = 0;
    bool operator==(const Couple&) const = default;
};

struct Pass {
    int number = 0;
    std::vector<Couple> candidates;
    std::vector<Couple> forcedPairings;
};

struct Report {
    std::vector<Pass> passes;  // empty for a search without progress
    std::vector<Couple> finalListing;  // one couple per number, from 1 up
};

// "1+3, 1+8": couples as the page and the picture name them.
std::string coupleList(const std::vector<Couple>& couples);

// Keeps what a search tells, as a Report.
class ReportRecorder final : public SearchListener {
public:
    void searchBegins() override;
    void passBegins(int passNo) override;
    void candidate(int x, int y) override;
    void forcedPairing(int x, int y) override;
    void finalAssignment(std::span<const int> partners) override;

    const Report& report() const { return report_; }

private:
    Report report_;
};

// Runs the search and keeps its report.
Report recordSearch(bool showProgress);

// Tells a recorded report to a listener in the order the search told it.
void replay(const Report& report, SearchListener& listener);

}  // namespace koravel
