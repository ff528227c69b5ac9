// The report as text lines: what the window's list shows and koravel-report prints.
#pragma once

#include "report_list.h"
#include "search_listener.h"

#include <string>
#include <string_view>

namespace koravel {

inline constexpr std::string_view DoneLine = "Done - all possible unique pairings assigned:";

// "Pass 3 looking for forced pairings"
std::string passHeaderLine(int passNo);

// " 1+ 3=  4": a candidate couple, or one line of the final listing.
std::string coupleLine(int x, int y);

// "Unique final pairing!  7+18= 25"
std::string forcedPairingLine(int x, int y);

// Writes a search's report into a list as it is told: cleared when the search begins, then an
// empty line and a header for each pass, a line per candidate and forced pairing, and the final
// assignment after an empty line and DoneLine.
class ReportWriter final : public SearchListener {
public:
    explicit ReportWriter(ReportList& lines) : lines_(lines) {}

    void searchBegins() override;
    void passBegins(int passNo) override;
    void candidate(int x, int y) override;
    void forcedPairing(int x, int y) override;
    void finalAssignment(std::span<const int> partners) override;

private:
    ReportList& lines_;
};

}  // namespace koravel
