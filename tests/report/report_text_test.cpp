// The line patterns, blank for blank.
#include "report/report_text.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Pins the exact text of couple, forced pairing and pass header lines, including the blanks that
// pad short numbers.
TEST(ReportLines, PadsNumbersToTheirFieldWidths)
{
    EXPECT_EQ(coupleLine(1, 3), " 1+ 3=  4");
    EXPECT_EQ(coupleLine(12, 13), "12+13= 25");
    EXPECT_EQ(coupleLine(18, 0), "18+ 0= 18");
    EXPECT_EQ(forcedPairingLine(7, 18), "Unique final pairing!  7+18= 25");
    EXPECT_EQ(forcedPairingLine(10, 15), "Unique final pairing! 10+15= 25");
    EXPECT_EQ(passHeaderLine(7), "Pass 7 looking for forced pairings");
    EXPECT_EQ(passHeaderLine(12), "Pass 12 looking for forced pairings");
}

TEST(ReportLines, WidensFieldsInsteadOfTruncating)
{
    // The widths, two for each number and three for the sum, are minimums, so longer values push
    // the line wider and keep every digit.
    EXPECT_EQ(coupleLine(100, 200), "100+200=300");
    EXPECT_EQ(coupleLine(-2147483647, 0), "-2147483647+ 0=-2147483647");
}

}  // namespace
}  // namespace koravel
