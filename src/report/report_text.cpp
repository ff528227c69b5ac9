// Formats the report's lines with the printf-style patterns that fix their layout.
#include "report/report_text.h"

#include "search/square_sum_graph.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace koravel {
namespace {

// Room for every line even with extreme numbers: the longest pattern then gives 57 characters.
constexpr int LineCapacity = 64;

// snprintf returns the length the full text would have had, which may exceed the buffer, or a
// negative value on error. Clamping to 0 through 63 keeps the read within the buffer and leaves
// out the closing null.
std::string fromBuffer(const char* buffer, int length)
{
    return {buffer, static_cast<std::size_t>(std::clamp(length, 0, LineCapacity - 1))};
}

// How much of a proof its line shows: the first groups, and the first numbers of each.
constexpr std::size_t ShownGroups = 8;
constexpr std::size_t ShownNumbers = 6;

// "{3}, {5, 11, 20}": a group's numbers, the first shown and how many there are.
std::string groupText(const std::vector<int>& group, std::size_t shown = ShownNumbers)
{
    std::string text = "{";
    for (std::size_t i = 0; i < group.size() && i < shown; ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(group[i]);
    // The count given is that of the whole group, not of the numbers left out: nine numbers show
    // six, then "... (9 numbers)".
    if (group.size() > shown)
        text += ", ... (" + std::to_string(group.size()) + " numbers)";
    return text + "}";
}

// As "%*d" writes it: right-aligned in at least width characters.
void appendPadded(std::string& line, int number, int width)
{
    // Sixteen characters hold any 32-bit int, whose longest form with its sign takes 11.
    std::array<char, 16> digits{};
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    const auto length = static_cast<int>(end - digits.data());
    // The width is a minimum: a number with more digits is written whole and pushes the rest of
    // the line to the right.
    if (length < width)
        line.append(static_cast<std::size_t>(width - length), ' ');
    line.append(digits.data(), end);
}

}  // namespace

std::string numbersText(const std::vector<int>& numbers)
{
    std::string text;
    // The first-item test comes before the last-item test, so a lone number gets no " and " in
    // front. For 7, 19 and 33 the separators are nothing, ", " and " and ".
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[i]);
    return text;
}

// Why the rest could not all be paired: groups of odd counts that find too few partners outside.
std::string obstructionText(const Obstruction& why)
{
    // A single group with no partner outside reads better without the count of groups, and a group
    // of one number is named without braces.
    if (why.groups.size() == 1 && why.partners.empty()) {
        const std::vector<int>& group = why.groups.front();
        if (group.size() == 1)
            return std::to_string(group.front()) + " would have no partner left";
        return groupText(group) + " would be left, an odd count with no partner outside";
    }
    std::string groups;
    for (std::size_t i = 0; i < why.groups.size() && i < ShownGroups; ++i)
        groups += (i == 0 ? "" : ", ") + groupText(why.groups[i]);
    // The opening count still covers all groups, so ten groups read as "10 groups", eight of them
    // written out and " and 2 more".
    if (why.groups.size() > ShownGroups)
        groups += " and " + std::to_string(why.groups.size() - ShownGroups) + " more";
    if (why.partners.empty())
        return std::to_string(why.groups.size()) + " groups of odd counts, " + groups
            + ", would be left with no partner outside";
    // The partners are written in full however many there are, unlike the groups.
    const std::string partners = why.partners.size() == 1
        ? std::to_string(why.partners.front())
        : "the " + std::to_string(why.partners.size()) + " numbers " + numbersText(why.partners);
    return std::to_string(why.groups.size()) + " groups of odd counts, " + groups + ", could pair outside only with "
        + partners;
}

bool obstructionShortened(const Obstruction& why)
{
    // Tests the same two limits that obstructionText and groupText cut at, so it has to change
    // along with them. Partners need no test, as they aren't cut.
    return why.groups.size() > ShownGroups || std::any_of(why.groups.begin(), why.groups.end(), [](const auto& group) {
        return group.size() > ShownNumbers;
    });
}

std::string groupsInFull(const Obstruction& why)
{
    std::string groups;
    // Passing the group's own size as the limit turns off the shortening in groupText.
    for (const std::vector<int>& group : why.groups)
        groups += (groups.empty() ? "" : ", ") + groupText(group, group.size());
    return groups;
}

std::string passHeaderLine(int passNo)
{
    char buffer[LineCapacity];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "Pass %d looking for forced pairings", passNo));
}

// "%2d+%2d=%3d", without printf's cost: a large range's report has millions of these lines.
std::string coupleLine(int x, int y)
{
    std::string line;
    // A line of small numbers takes 9 characters, as in " 1+ 3=  4"; the reserve only saves
    // regrowth, and longer lines still fit.
    line.reserve(12);
    appendPadded(line, x, 2);
    line += '+';
    appendPadded(line, y, 2);
    line += '=';
    appendPadded(line, x + y, 3);
    return line;
}

std::string forcedPairingLine(int x, int y)
{
    char buffer[LineCapacity];
    return fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "Unique final pairing! %2d+%2d=%3d", x, y, x + y));
}

std::string forcedUnderChoicesLine(int x, int y, int forcedBy)
{
    char buffer[LineCapacity];
    const std::string line = fromBuffer(
        buffer, std::snprintf(buffer, sizeof buffer, "Forced under the choices: %2d+%2d=%3d", x, y, x + y));
    // The reason is added outside the buffer, so LineCapacity doesn't limit it. A negative
    // forcedBy is the -1 of numberWithOneCandidate and leaves the line without a reason.
    return forcedBy < 0 ? line : line + " (" + std::to_string(forcedBy) + " has no other candidate)";
}

std::string noCandidateLeftLine(int number, const std::vector<Couple>& takers)
{
    std::string line = std::to_string(number) + " has no candidate left";
    for (std::size_t i = 0; i < takers.size(); ++i) {
        line += i == 0 ? ": " : i + 1 == takers.size() ? " and " : ", ";
        line += std::to_string(takers[i].x) + "+" + std::to_string(takers[i].y);
    }
    // With no takers the line ends after "left", since the loop has added no colon or couples.
    return takers.empty() ? line : line + (takers.size() == 1 ? " took its partner" : " took its partners");
}

// Finds who holds the square partners of a number by testing both sides of each held couple. For
// 3, the couple 8+1 fails on 3+8=11 but passes on 3+1=4, so it is returned turned round as 1+8.
std::vector<Couple> takersOf(int number, const std::vector<Couple>& held)
{
    std::vector<Couple> takers;
    for (const Couple& couple : held) {
        // The sum is made in long long so that large numbers can't overflow int. A couple is
        // listed once, by x, even if both its sides would suit.
        if (IsPerfectSquare(static_cast<long long>(number) + couple.x))
            takers.push_back(couple);
        else if (IsPerfectSquare(static_cast<long long>(number) + couple.y))
            takers.push_back({couple.y, couple.x});
    }
    // Held couples come in the order they were paired, so they are sorted by the partner now
    // written first.
    std::sort(takers.begin(), takers.end(), [](const Couple& a, const Couple& b) { return a.x < b.x; });
    return takers;
}

std::string ruledOutLine(int x, int y, const Obstruction& why)
{
    char buffer[LineCapacity];
    std::string line = fromBuffer(buffer, std::snprintf(buffer, sizeof buffer, "Ruled out %2d+%2d=%3d: ", x, y, x + y));
    // The reason can be far longer than the buffer, so it is joined on as a string.
    return line + obstructionText(why);
}

std::string choiceLine(int x, int y, int candidateCount, bool forced)
{
    char buffer[LineCapacity];
    // When the other candidates are ruled out the count no longer matters, and candidateCount is
    // left unused.
    if (forced)
        return fromBuffer(
            buffer, std::snprintf(buffer, sizeof buffer, "Forced, the rest ruled out: %2d+%2d=%3d", x, y, x + y));
    return fromBuffer(buffer,
        std::snprintf(buffer, sizeof buffer, "Nothing forced: trying %2d+%2d=%3d (%d has %d candidates)", x, y, x + y,
            x, candidateCount));
}

std::string doneLine(const Finding& finding)
{
    // No tries means forced pairings settled everything, and the fixed line is used without
    // looking at finding.only.
    if (finding.tries == 0)
        return std::string(DoneLine);
    const std::string tries = std::to_string(finding.tries) + (finding.tries == 1 ? " try:" : " tries:");
    return (finding.only ? "Done - the only pairing, found after " : "Done - a pairing, not the only one, found after ")
        + tries;
}

std::string noSquarePartnerLine(int number)
{
    return std::to_string(number) + " has no square partner";
}

std::string noPairingLine(int first, int last)
{
    return "No pairing of " + std::to_string(first) + " to " + std::to_string(last) + " exists";
}

std::string partnersText(const PairingTally& tally)
{
    // The shares are gathered before joining because zero shares are skipped, and " and " must go
    // before the last one that remains.
    std::vector<std::string> shares;
    for (const auto& [partner, pairings] : tally.partners) {
        // Only the first share written says " of them": shares of 3 for 15 and 3 for 24 give "with
        // 15 in 3 of them and with 24 in 3".
        if (pairings != 0)
            shares.push_back(
                "with " + std::to_string(partner) + " in " + toDecimal(pairings) + (shares.empty() ? " of them" : ""));
    }
    std::string text;
    for (std::size_t i = 0; i < shares.size(); ++i)
        text += (i == 0 ? "" : i + 1 == shares.size() ? " and " : ", ") + shares[i];
    return text;
}

std::string tallyLine(int hostess, const PairingTally& tally)
{
    return "This pairing is one of " + toDecimal(tally.pairings) + ": " + std::to_string(hostess) + " dances "
        + partnersText(tally) + ".";
}

void ReportWriter::tallied(const PairingTally& tally)
{
    lines_.append("");
    // The hostess is the range's first number, kept from searchBegins, so this belongs after the
    // report has been told.
    lines_.append(tallyLine(first_, tally));
}

void ReportWriter::searchBegins(int first, int last)
{
    first_ = first;
    last_ = last;
    // Tries and held couples from an earlier search would change the wording of forced pairings
    // and name wrong takers, so both start afresh with the list.
    tries_ = 0;
    held_.clear();
    lines_.clear();
}

void ReportWriter::passBegins(int passNo)
{
    // numberWithOneCandidate counts within one pass, so candidates of earlier passes must not
    // remain. The held couples do stay, as they last across passes.
    passCandidates_.clear();
    lines_.append("");
    lines_.append(passHeaderLine(passNo));
}

void ReportWriter::candidate(int x, int y)
{
    passCandidates_.push_back({x, y});
    lines_.append(coupleLine(x, y));
}

// Forced pairings alone write the report as it always was; after a try, each names the number
// that forced it.
void ReportWriter::forcedPairing(int x, int y)
{
    held_.push_back({x, y});
    // The first unforced choice switches the wording for the rest of the search, because later
    // pairings hold only under that choice.
    lines_.append(tries_ > 0 ? forcedUnderChoicesLine(x, y, numberWithOneCandidate(passCandidates_, {x, y}))
                             : forcedPairingLine(x, y));
}

void ReportWriter::noCandidateLeft(int number)
{
    // Needs every couple forced or tried so far, which is why forcedPairing and choice both add to
    // held_.
    lines_.append(noCandidateLeftLine(number, takersOf(number, held_)));
}

void ReportWriter::ruledOut(int x, int y, const Obstruction& why)
{
    lines_.append(ruledOutLine(x, y, why));
}

void ReportWriter::choice(int x, int y, int candidateCount, bool forced)
{
    held_.push_back({x, y});
    lines_.append(choiceLine(x, y, candidateCount, forced));
    // A forced choice isn't a try, so it leaves the wording of later forced pairings as it was.
    // The done line takes its number of tries from the finding, not from this counter.
    if (!forced)
        ++tries_;
}

void ReportWriter::finalAssignment(std::span<const int> partners, const Finding& finding)
{
    lines_.append("");
    lines_.append(doneLine(finding));
    // One line per number, so each couple appears twice, once from each end.
    for (std::size_t index = 0; index < partners.size(); ++index)
        lines_.append(coupleLine(first_ + static_cast<int>(index), partners[index]));
}

void ReportWriter::noPairing(int withoutPartner)
{
    lines_.append("");
    // A negative number means that no single number is to blame, and only the general line
    // follows. For 1 to 6 it is 2, which would need 7 or a second 2.
    if (withoutPartner >= 0)
        lines_.append(noSquarePartnerLine(withoutPartner));
    lines_.append(noPairingLine(first_, last_));
}

}  // namespace koravel
