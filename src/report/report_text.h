// The report as text lines: what the window's list shows and koravel-report prints.
#pragma once

#include "report/report.h"
#include "report/report_list.h"
#include "search/search_listener.h"

#include <string>
#include <string_view>
#include <vector>

namespace koravel {

inline constexpr std::string_view DoneLine = "Done - all possible unique pairings assigned:";

// "Pass 3 looking for forced pairings"
std::string passHeaderLine(int passNo);

// " 1+ 3=  4": a candidate couple, or one line of the final listing.
std::string coupleLine(int x, int y);

// "Unique final pairing!  7+18= 25"
std::string forcedPairingLine(int x, int y);
// After a choice: "Forced under the choices: 11+25= 36 (25 has no other candidate)", without the
// number that forced it where forcedBy is -1
std::string forcedUnderChoicesLine(int x, int y, int forcedBy);

// Where forced pairings stop short:
// "3 has no candidate left: 1+8, 6+10 and 13+12 took its partners", naming the couples that
// hold the number's square partners (in the order of those partners)
std::string noCandidateLeftLine(int number, const std::vector<Couple>& takers);
// The couples among held that hold a square partner of number, each written partner first, in
// the order of those partners.
std::vector<Couple> takersOf(int number, const std::vector<Couple>& held);
// "Ruled out  2+ 7=  9: " and why: "30 would have no partner left", or "2 groups of odd counts,
// {3}, {5, 11, 20}, could pair outside only with 7"
std::string ruledOutLine(int x, int y, const Obstruction& why);
std::string obstructionText(const Obstruction& why);
// Whether that text leaves out groups or numbers of them ("and 2 more", "... (9 numbers)"), and
// every group in full: "{3}, {5, 11, 20}".
bool obstructionShortened(const Obstruction& why);
std::string groupsInFull(const Obstruction& why);
// "Nothing forced: trying  5+11= 16 (5 has 2 candidates)", or, when its other candidates are
// ruled out, "Forced, the rest ruled out:  5+11= 16"
std::string choiceLine(int x, int y, int candidateCount, bool forced);
// After a choice: "Done - the only pairing, found after 2 tries:" or "Done - a pairing, not
// the only one, found after 2 tries:"
std::string doneLine(const Finding& finding);
// "2 has no square partner", then "No pairing of 1 to 6 exists"
std::string noSquarePartnerLine(int number);
std::string noPairingLine(int first, int last);
// "19", "7 and 19", "7, 19 and 33"
std::string numbersText(const std::vector<int>& numbers);
// After a pairing that is not the only one, where they were counted: "This pairing is one of 6:
// 1 dances with 15 in 3 of them and with 24 in 3."
std::string tallyLine(int hostess, const PairingTally& tally);
// "with 15 in 3 of them and with 24 in 3", the partners she has in any pairing
std::string partnersText(const PairingTally& tally);

// Writes a search's report into a list as it is told: cleared when the search begins, then an
// empty line and a header for each pass, a line per candidate, forced pairing and remark (a
// forced pairing after a try says it is forced under the choices), and
// the final assignment after an empty line and its done line, or, after an empty line, why there
// is no pairing.
class ReportWriter final : public SearchListener {
public:
    explicit ReportWriter(ReportList& lines) : lines_(lines) {}

    void searchBegins(int first, int last) override;
    void passBegins(int passNo) override;
    void candidate(int x, int y) override;
    void forcedPairing(int x, int y) override;
    void noCandidateLeft(int number) override;
    void ruledOut(int x, int y, const Obstruction& why) override;
    void choice(int x, int y, int candidateCount, bool forced) override;
    void finalAssignment(std::span<const int> partners, const Finding& finding) override;
    void noPairing(int withoutPartner) override;
    // After the report, where the pairing is not the only one: a blank line, then how many
    // pairings there are and with whom the hostess dances in how many.
    void tallied(const PairingTally& tally);

private:
    ReportList& lines_;
    int first_ = 1;
    int last_ = 18;
    int tries_ = 0;
    std::vector<Couple> held_;  // the couples forced or tried so far
    std::vector<Couple> passCandidates_;  // the candidates of the pass being written
};

}  // namespace koravel
