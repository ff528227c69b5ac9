// What the page's script asks of its search: the page of a typed range, as koravel-report writes
// it, or why not; a board read from the address, or why not.
#include "web/page_module.h"

#include "count/pairing_list.h"
#include "web/class_set.h"
#include "web/page_report.h"
#include "web/steps_page_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <span>
#include <string>

namespace koravel {
namespace {

// A typed range gives the parts of the page that koravel-report writes for it.
TEST(PageModule, GivesThePageOfATypedRangeAsKoravelReportWritesIt)
{
    // Each tuple is the typed text and the range it must be read as: a single number is the last
    // of a range from 1, and a range may start at 0.
    for (const auto& [typed, first, last] :
        {std::tuple{"26", 1, 26}, std::tuple{"10-33", 10, 33}, std::tuple{"0-15", 0, 15}}) {
        SCOPED_TRACE(typed);
        const std::string answer = koravel_page(typed);
        const std::string page = renderStepsPage(pageReport(first, last, false));
        const std::string range = std::to_string(first) + "-" + std::to_string(last);
        // rfind() from position 0 can match only at the very start, so this is a prefix test. For
        // "26" the answer must begin with {"range":"1-26","first":1.
        EXPECT_EQ(answer.rfind("{\"range\":\"" + range + "\",\"first\":" + std::to_string(first), 0), 0U)
            << answer.substr(0, 80);
        const std::size_t data = answer.find(",\"data\":");
        // The test has to stop here when the key is missing: npos + 8 wraps round to 7, and the
        // comparison below would then be made on unrelated text.
        ASSERT_NE(data, std::string::npos);
        // The key with its comma and colon is 8 characters long. Starting at data + 8 and taking
        // size - data - 9 characters leaves out the key and the brace that closes the answer, so
        // only the data's own text is looked for in the page.
        EXPECT_NE(page.find(answer.substr(data + 8, answer.size() - data - 9)), std::string::npos)
            << "the data is the page's";
    }
}

TEST(PageModule, RefusesWhatKoravelReportRefusesAndBoardsThatAreNotOfTheRange)
{
    // Each board breaks a different rule. 2+8 is 10, no square; 15+10 is 25, a square, but 15
    // already dances with 1; 1+24 is 25 too, but 24 lies beyond 18. The range 1 to 17 is refused
    // even with no couples on the board.
    const std::pair<std::string, std::string> refused[] = {
        {koravel_page("7"), "the range '7' holds an odd count of numbers, 7"},
        {koravel_page("ten"), "the range 'ten' is not FIRST-LAST or LAST in whole numbers"},
        {koravel_page("1-1002"), "the range '1-1002' is too large: at most 1000 numbers, up to 100000"},
        {koravel_board(1, 18, "1+15,2+8"), "the couple 2+8 does not add up to a square"},
        {koravel_board(1, 18, "1+15,15+10"), "15 dances in two couples"},
        {koravel_board(1, 18, "1+24"), "the couple 1+24 is not of the numbers 1 to 18"},
        {koravel_board(1, 18, "1+15,x"), "the couple 'x' is not two numbers joined by +"},
        {koravel_board(1, 17, ""), "not a range of the page"},
    };
    for (const auto& [answer, why] : refused)
        EXPECT_EQ(answer, "{\"refused\":\"" + why + "\"}");
}

TEST(PageModule, ReadsABoardAndItsHint)
{
    // 2+14 is 16, so the couple itself is allowed, yet it blocks every pairing: 16 can only go
    // with 9, which leaves 7 only 2 as a partner. The hint must therefore be to take it back.
    EXPECT_EQ(std::string(koravel_board(1, 16, "2+14")),
        "{\"couples\":[[2,14]],\"hint\":{\"kind\":\"take-back\",\"number\":2,\"partner\":-1,\"leading\":[],"
        "\"leadingNowhere\":[],\"takeBack\":[2,14],\"text\":\"2+14 is in no pairing of 1 to 16: take it back.\"}}");
    EXPECT_EQ(koravel_is_couple(7, 9), 1);
    EXPECT_EQ(koravel_is_couple(8, 3), 0);
    // 8+8 is 16, a square, but a number cannot be its own partner.
    EXPECT_EQ(koravel_is_couple(8, 8), 0);
}

// Each of a class set's ranges has exactly one pairing, listed one by one; they are different,
// of about the size asked for, the given one first.
TEST(ClassSet, GivesRangesOfAboutOneSizeEachWithOnePairing)
{
    // 1 to 16 holds 16 numbers; 36 to 85 holds 50, exactly the most that the width check below
    // lets through.
    for (const auto& [given, count] : {std::pair{Range{1, 16}, 30}, std::pair{Range{36, 85}, 12}}) {
        const std::vector<Range> ranges = classSetRanges(given, count);
        ASSERT_EQ(ranges.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(ranges.front(), given);
        std::set<std::pair<int, int>> seen;
        for (const Range& range : ranges) {
            SCOPED_TRACE(std::to_string(range.first) + " to " + std::to_string(range.last));
            // insert() reports false in its second member when the range is already in the set, so
            // a repeated range fails here.
            EXPECT_TRUE(seen.insert({range.first, range.last}).second) << "twice";
            // The difference is in last - first: for 1 to 16 that is 15, so the set may hold
            // ranges of 10 to 22 numbers.
            EXPECT_LE(std::abs((range.last - range.first) - (given.last - given.first)), 6);
            EXPECT_LE(range.last - range.first + 1, 50);
            int pairings = 0;
            const std::atomic<bool> never{false};
            // The callback runs once for each pairing listed, so a range with none fails the count
            // below just as one with two does.
            listPairings(range.first, range.last, never, [&](std::span<const int>) { ++pairings; });
            EXPECT_EQ(pairings, 1);
        }
    }
}

TEST(ClassSet, RefusesASetItCannotPrint)
{
    // 41 and 0 lie just outside the two ends of the allowed 1 to 40.
    EXPECT_EQ(
        std::string(koravel_class_set(1, 16, 41)), "{\"refused\":\"a class set holds 1 to 40 worksheets, not 41\"}");
    EXPECT_EQ(
        std::string(koravel_class_set(1, 16, 0)), "{\"refused\":\"a class set holds 1 to 40 worksheets, not 0\"}");
    // The count of 5 is allowed, so it is the range that is refused here.
    EXPECT_EQ(std::string(koravel_class_set(1, 52, 5)), "{\"refused\":\"not a range with a worksheet\"}");
    const std::string set = koravel_class_set(1, 16, 3);
    EXPECT_NE(set.find("Worksheet 3 of 3"), std::string::npos);
    EXPECT_NE(set.find("The key to worksheet 3: "), std::string::npos);
    // The last worksheet must come before the first key. The text searched for also shows that
    // worksheet 1 is on the given range.
    EXPECT_LT(set.find("Worksheet 3 of 3"), set.find("The key to worksheet 1: 1 to 16"))
        << "the keys together at the end";
}

}  // namespace
}  // namespace koravel
