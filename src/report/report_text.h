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

// Where forced pairings stop short:
// "23 has no candidate left"
std::string noCandidateLeftLine(int number);
// "Nothing forced: trying  5+11= 16 (5 has 2 candidates)"
std::string choiceLine(int x, int y, int candidateCount);
// "Undoing  5+11= 16"
std::string undoLine(int x, int y);
// "2 has no square partner", then "No pairing of 1 to 6 exists"
std::string noSquarePartnerLine(int number);
std::string noPairingLine(int first, int last);

// Writes a search's report into a list as it is told: cleared when the search begins, then an
// empty line and a header for each pass, a line per candidate, forced pairing and remark, and
// the final assignment after an empty line and DoneLine, or, after an empty line, why there is
// no pairing.
class ReportWriter final : public SearchListener {
public:
    explicit ReportWriter(ReportList& lines) : lines_(lines) {}

    void searchBegins(int first, int last) override;
    void passBegins(int passNo) override;
    void candidate(int x, int y) override;
    void forcedPairing(int x, int y) override;
    void noCandidateLeft(int number) override;
    void choice(int x, int y, int candidateCount) override;
    void undo(int x, int y) override;
    void finalAssignment(std::span<const int> partners) override;
    void noPairing(int withoutPartner) override;

private:
    ReportList& lines_;
    int first_ = 1;
    int last_ = 18;
};

}  // namespace koravel
