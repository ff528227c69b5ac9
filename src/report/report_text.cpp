// Formats the report's lines with the printf-style patterns that fix their layout.
#include "report_text.h"

#include <algorithm>
#include <cstdio>

namespace koravel {
namespace {

// Room for every line even with extreme numbers: the longest pattern then gives 57 characters.
constexpr int LineCapacity = 64;

std::string fromBuffer(const char* buffer, int length)
{
    return {buffer, static_cast<std::size_t>(std::clamp(length, 0, LineCapacity - 1))};
}

}  // namespace

std::string passHeaderLine(int passNo)
{
    char buffer[LineCapacity];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "Pass %d looking for forced pairings", passNo));
}

std::string coupleLine(int x, int y)
{
    char buffer[LineCapacity];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "%2d+%2d=%3d", x, y, x + y));
}

std::string forcedPairingLine(int x, int y)
{
    char buffer[LineCapacity];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "Unique final pairing! %2d+%2d=%3d", x, y, x + y));
}

std::string noCandidateLeftLine(int number)
{
    return std::to_string(number) + " has no candidate left";
}

std::string choiceLine(int x, int y, int candidateCount)
{
    char buffer[LineCapacity];
    return fromBuffer(buffer,
        std::snprintf(buffer, sizeof buffer, "Nothing forced: trying %2d+%2d=%3d (%d has %d candidates)", x, y, x + y,
            x, candidateCount));
}

std::string undoLine(int x, int y)
{
    char buffer[LineCapacity];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "Undoing %2d+%2d=%3d", x, y, x + y));
}

std::string noSquarePartnerLine(int number)
{
    return std::to_string(number) + " has no square partner";
}

std::string noPairingLine(int first, int last)
{
    return "No pairing of " + std::to_string(first) + " to " + std::to_string(last) + " exists";
}

void ReportWriter::searchBegins(int first, int last)
{
    first_ = first;
    last_ = last;
    lines_.clear();
}

void ReportWriter::passBegins(int passNo)
{
    lines_.append("");
    lines_.append(passHeaderLine(passNo));
}

void ReportWriter::candidate(int x, int y)
{
    lines_.append(coupleLine(x, y));
}

void ReportWriter::forcedPairing(int x, int y)
{
    lines_.append(forcedPairingLine(x, y));
}

void ReportWriter::noCandidateLeft(int number)
{
    lines_.append(noCandidateLeftLine(number));
}

void ReportWriter::choice(int x, int y, int candidateCount)
{
    lines_.append(choiceLine(x, y, candidateCount));
}

void ReportWriter::undo(int x, int y)
{
    lines_.append(undoLine(x, y));
}

void ReportWriter::finalAssignment(std::span<const int> partners)
{
    lines_.append("");
    lines_.append(std::string(DoneLine));
    for (std::size_t index = 0; index < partners.size(); ++index)
        lines_.append(coupleLine(first_ + static_cast<int>(index), partners[index]));
}

void ReportWriter::noPairing(int withoutPartner)
{
    lines_.append("");
    if (withoutPartner >= 0)
        lines_.append(noSquarePartnerLine(withoutPartner));
    lines_.append(noPairingLine(first_, last_));
}

}  // namespace koravel
