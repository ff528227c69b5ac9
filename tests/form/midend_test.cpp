// What both windows show and say: the report's rows from one search, the announcement counted
// from the report, the clipboard's text in the platform's line ends.
#include "form/midend.h"
#include "golden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace koravel::form {
namespace {

TEST(Midend, ShowsTheReportAndSaysWhatItHolds)
{
    ReportLines rows;
    rows.append("a line from before");
    EXPECT_EQ(searchClicked(true, rows), "The search report now holds 100 lines. The hostess, 1, dances with 15.");
    EXPECT_EQ(rows.lines, golden::withProgress()) << "cleared first";
    EXPECT_EQ(searchClicked(false, rows), "The search report now holds 20 lines. The hostess, 1, dances with 15.");
    EXPECT_EQ(rows.lines, golden::finalOnly());
}

// Nothing is put on the clipboard, which keeps what the user had there, from a list without rows
// or a blank row.
TEST(Midend, CopiesAllRowsInTheClipboardsLineEndsAndNothingFromNone)
{
    const std::u16string end(ClipboardLineEnd);
    EXPECT_EQ(copyAllText({u"Pass 1", u"", u" 1+ 3=  4"}), u"Pass 1" + end + end + u" 1+ 3=  4" + end);
    EXPECT_EQ(copyAllText({}), std::nullopt);
    EXPECT_EQ(copyLineText(u" 1+ 3=  4"), u" 1+ 3=  4");
    EXPECT_EQ(copyLineText(u""), std::nullopt);
    EXPECT_EQ(copiedAnnouncement(100), "Copied 100 lines.");
    EXPECT_EQ(copiedAnnouncement(1), "Copied 1 line.");
#ifdef _WIN32
    EXPECT_EQ(end, u"\r\n");
#else
    EXPECT_EQ(end, u"\n");
#endif
}

}  // namespace
}  // namespace koravel::form
