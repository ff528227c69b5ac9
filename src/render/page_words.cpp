/*
 * Puts a report's outcome into sentences, with the range's first number as the hostess.
 * pairingFoundText chooses among them: without a pairing it adds the cause that noPairingCause
 * finds, and with one it names her partner and the tries it took. Where the pairing is not the
 * only one, otherPairings tells how many there are or how to count them.
 */
#include "render/page_words.h"

#include "report/report_text.h"

namespace koravel {
namespace {

// What the report shows of why no pairing exists.
std::string noPairingCause(const Report& read)
{
    if (read.withoutPartner >= 0)
        return noSquarePartnerLine(read.withoutPartner);
    // Only the last remark of the last pass is used. An empty list stands in when there are no
    // passes, since back needs an element.
    const std::vector<Remark>& remarks = read.passes.empty() ? std::vector<Remark>{} : read.passes.back().remarks;
    if (remarks.empty())
        return "the passes show why";
    if (remarks.back().kind == Remark::Kind::NoCandidateLeft)
        return "after the forced pairings, " + noCandidateLeftLine(remarks.back().couple.x, {});
    return "each of " + std::to_string(remarks.back().couple.x) + "'s candidates is ruled out";
}

// How many pairings there are and with whom she dances in them, or the command that counts them
// where it fits the counter's default memory.
std::string otherPairings(const Report& read)
{
    if (read.tally)
        return "It is one of " + toDecimal(read.tally->pairings) + " pairings: she dances " + partnersText(*read.tally)
            + ".";
    const std::string command
        = "koravel-report --range " + std::to_string(read.first) + "-" + std::to_string(read.last) + " --partners";
    // An empty partnersPieces stands for too many pairings to count, and 1 for a single run. With
    // 4 the text asks for --piece K/4 for each K from 1 to 4.
    if (!read.partnersPieces)
        return "It is not the only pairing; they are too many for koravel-report to count.";
    if (*read.partnersPieces == 1)
        return "It is not the only pairing: " + command + " tells with whom she dances in how many.";
    const std::string pieces = std::to_string(*read.partnersPieces);
    return "It is not the only pairing: with whom she dances in how many is counted in " + pieces + " pieces, "
        + command + " --piece K/" + pieces + " for each K from 1 to " + pieces + ", whose counts add up.";
}

}  // namespace

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on chains of + here.
std::string puzzleText(const Report& read)
{
    // For 1 to 18 this reads "The hostess, 1, and her guests, 2 to 18, dance in couples".
    std::string text = "The hostess, ";
    text += std::to_string(read.first);
    text += ", and her guests, ";
    text += std::to_string(read.first + 1);
    text += " to ";
    text += std::to_string(read.last);
    return text + ", dance in couples whose sums are perfect squares.";
}

std::string pairingFoundText(const Report& read)
{
    if (!read.paired)
        return noPairingLine(read.first, read.last) + ": " + noPairingCause(read) + ".";
    // Begins without its article, as the sentences below put it after "The" or "the".
    const std::string dances
        = "hostess, " + std::to_string(read.first) + ", dances with " + std::to_string(hostessPartner(read));
    const Finding& finding = read.finding;
    // With no tries the sentence ends here, and finding.only is not consulted.
    if (finding.tries == 0)
        return "The " + dances + ".";
    const std::string found = std::to_string(finding.tries) + (finding.tries == 1 ? " try" : " tries");
    // Must return before otherPairings is reached, whose sentences take for granted that there are
    // other pairings.
    if (finding.only)
        return "The " + dances + ", in the only pairing there is, found after " + found + ".";
    return "In the pairing found after " + found + ", the " + dances + ". " + otherPairings(read);
}

}  // namespace koravel
