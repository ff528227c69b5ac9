// Reads a report back into passes, candidate couples, forced pairings and the final listing.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace koravel {

struct Couple {
    int x = 0;
    int y = 0;
    bool operator==(const Couple&) const = default;
};

// "1+3, 1+8": couples as the page and the picture name them.
std::string coupleList(const std::vector<Couple>& couples);

// Where a part of the report stands among its lines: from its first non-empty line to its last.
struct LineSpan {
    std::size_t first = 0;
    std::size_t count = 0;
    bool contains(std::size_t line) const { return line >= first && line - first < count; }
};

struct PassRecord {
    int number = 0;
    std::vector<Couple> candidates;
    std::vector<Couple> forcedPairings;
    LineSpan lines;  // the header, the candidates and the forced pairings
};

struct ReadReport {
    std::vector<PassRecord> passes;  // empty for a report without progress
    std::vector<Couple> finalListing;  // one couple per listed number, in listing order
    LineSpan finalLines;  // the line that announces the listing, and the listing
};

class ReportFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ReportFormatError on a line that the search does not write.
ReadReport readReport(const std::vector<std::string>& lines);

}  // namespace koravel
