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

void ReportWriter::searchBegins()
{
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

void ReportWriter::finalAssignment(std::span<const int> partners)
{
    lines_.append("");
    lines_.append(std::string(DoneLine));
    for (std::size_t index = 0; index < partners.size(); ++index)
        lines_.append(coupleLine(static_cast<int>(index + 1), partners[index]));
}

}  // namespace koravel
