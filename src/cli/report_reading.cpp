// Parses the report's lines with the same patterns that wrote them.
#include "report_reading.h"

#include "report_lines.h"

#include <cstdio>
#include <optional>
#include <string_view>

namespace koravel {
namespace {

// Rebuilds passes and the final listing from the lines of a report. readReport() walks the lines
// once: up to DoneLine they go to readProgressLine(), which fills the latest pass, and after it
// couples go to the final listing. Parsing is strict, as a line counts only if the report's own
// line functions would write it the same way; anything else ends in a ReportFormatError.
constexpr std::string_view ForcedPairingPrefix = "Unique final pairing! ";

// Accepts exactly what coupleLine() writes: writing the numbers read back must give the line
// again, padding, sum and all.
std::optional<Couple> parseCouple(std::string_view text)
{
    const std::string line(text);
    Couple couple;
    // sscanf alone would pass over extra blanks and ignore text after the second number; the
    // comparison catches both.
    if (std::sscanf(line.c_str(), "%d+%d", &couple.x, &couple.y) != 2 || coupleLine(couple.x, couple.y) != line)
        return std::nullopt;
    return couple;
}

std::optional<int> parsePassHeader(const std::string& line)
{
    int passNo = 0;
    if (std::sscanf(line.c_str(), "Pass %d", &passNo) != 1 || passHeaderLine(passNo) != line)
        return std::nullopt;
    return passNo;
}

// Never returns, which the callers rely on: they dereference their optional right after the check.
[[noreturn]] void reject(const std::string& line)
{
    throw ReportFormatError("unexpected report line '" + line + "'");
}

// Blank lines in between are counted, trailing ones are not, as only non-empty lines get here. A
// span that starts at 4 and is extended to 7 has a count of 4.
void extendTo(LineSpan& span, std::size_t lineIndex)
{
    span.count = lineIndex - span.first + 1;
}

void readProgressLine(const std::string& line, std::size_t lineIndex, ReadReport& report)
{
    if (const auto passNo = parsePassHeader(line)) {
        report.passes.push_back({*passNo, {}, {}, {lineIndex, 1}});
        return;
    }
    // A couple before the first pass header belongs to no pass.
    if (report.passes.empty())
        reject(line);
    PassRecord& pass = report.passes.back();
    extendTo(pass.lines, lineIndex);
    if (line.starts_with(ForcedPairingPrefix)) {
        const auto couple = parseCouple(std::string_view(line).substr(ForcedPairingPrefix.size()));
        if (!couple)
            reject(line);
        pass.forcedPairings.push_back(*couple);
        return;
    }
    const auto couple = parseCouple(line);
    // Candidates come before forced pairings within a pass, so a plain couple after a forced one
    // is rejected.
    if (!couple || !pass.forcedPairings.empty())
        reject(line);
    pass.candidates.push_back(*couple);
}

}  // namespace

std::string coupleList(const std::vector<Couple>& couples)
{
    std::string text;
    for (const Couple& couple : couples)
        text += (text.empty() ? "" : ", ") + std::to_string(couple.x) + "+" + std::to_string(couple.y);
    return text;
}

ReadReport readReport(const std::vector<std::string>& lines)
{
    ReadReport report;
    bool inFinalListing = false;
    for (std::size_t lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        const std::string& line = lines[lineIndex];
        if (line.empty())
            continue;
        if (line == DoneLine) {
            inFinalListing = true;
            report.finalLines = {lineIndex, 1};
        } else if (inFinalListing) {
            const auto couple = parseCouple(line);
            if (!couple)
                reject(line);
            report.finalListing.push_back(*couple);
            extendTo(report.finalLines, lineIndex);
        } else {
            readProgressLine(line, lineIndex, report);
        }
    }
    // Also the outcome for empty input. A listing that is announced but empty or short gets
    // through here; findAssignmentFault() reports its length.
    if (!inFinalListing)
        throw ReportFormatError("the report has no final assignment");
    return report;
}

}  // namespace koravel
