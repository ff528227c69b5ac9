// Reads a report back into passes, candidate couples, forced pairings and the final listing.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace koravel {

struct Couple {
    int x = 0;
    int y = 0;
    bool operator==(const Couple&) const = default;
};

struct PassRecord {
    int number = 0;
    std::vector<Couple> candidates;
    std::vector<Couple> forcedPairings;
};

struct ReadReport {
    std::vector<PassRecord> passes;  // empty for a report without progress
    std::vector<Couple> finalListing;  // one couple per listed number, in listing order
};

class ReportFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ReportFormatError on a line that the search does not write.
ReadReport readReport(const std::vector<std::string>& lines);

}  // namespace koravel
