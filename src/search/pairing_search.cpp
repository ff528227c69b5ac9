// Passes of candidate enumeration and forced pairing, reporting as they go.
#include "pairing_search.h"

#include "report_lines.h"

#include <array>

namespace koravel {
namespace {

// One entry per number, indexed by the number itself.
class NumberTable {
public:
    int& operator[](int number) { return entries_[static_cast<std::size_t>(number)]; }
    int operator[](int number) const { return entries_[static_cast<std::size_t>(number)]; }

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

void enumerateCandidates(SearchTables& tables, ReportList& report, bool showProgress)
{
    for (int x = 1; x <= MaxNumber - 1; ++x) {
        if (tables.Partner[x] != 0)
            continue;
        for (int y = x + 1; y <= MaxNumber; ++y) {
            if (!IsSquare(x + y) || tables.Partner[y] != 0)
                continue;
            if (showProgress)
                report.append(coupleLine(x, y));
            ++tables.CandidateCount[x];
            ++tables.CandidateCount[y];
            tables.LastCandidate[x] = y;
            tables.LastCandidate[y] = x;
        }
    }
}

// Counts are cleared as the scan goes, not after it: later numbers must see the zeros, or
// couples are announced twice and the assignment goes wrong.
bool scanForcedPairings(SearchTables& tables, ReportList& report, bool showProgress)
{
    bool MadeForcedPairing = false;
    for (int x = 1; x <= MaxNumber; ++x) {
        const int c = tables.LastCandidate[x];
        if (tables.CandidateCount[x] == 1 || tables.CandidateCount[c] == 1) {
            tables.Partner[x] = c;
            tables.Partner[c] = x;
            if (showProgress)
                report.append(forcedPairingLine(x, c));
            MadeForcedPairing = true;
        }
        tables.CandidateCount[x] = 0;
        tables.CandidateCount[c] = 0;
    }
    return MadeForcedPairing;
}

void appendFinalAssignment(const SearchTables& tables, ReportList& report)
{
    report.append("");
    report.append(std::string(DoneLine));
    for (int x = 1; x <= MaxNumber; ++x)
        report.append(coupleLine(x, tables.Partner[x]));
}

}  // namespace

bool IsSquare(int sum)
{
    return sum == 4 || sum == 9 || sum == 16 || sum == 25;
}

void SearchPairings(ReportList& report, bool showProgress)
{
    report.clear();
    SearchTables tables;
    int PassNo = 0;
    bool MadeForcedPairing = false;
    // The pass that ends the search is one that made no pairing; it is reported all the same.
    do {
        ++PassNo;
        if (showProgress) {
            report.append("");
            report.append(passHeaderLine(PassNo));
        }
        enumerateCandidates(tables, report, showProgress);
        MadeForcedPairing = scanForcedPairings(tables, report, showProgress);
    } while (MadeForcedPairing);
    appendFinalAssignment(tables, report);
}

}  // namespace koravel
