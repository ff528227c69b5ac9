// The steps page's markup: every report line once, tagged with its step, and escaped. How the
// page behaves in a browser is tested in tests/page.
#include "golden.h"
#include "occurrences.h"
#include "render/markup_escape.h"
#include "render/steps_page.h"
#include "report/report.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using testing::occurrences;

TEST(MarkupEscape, EscapesWhatMarkupGivesAMeaningTo)
{
    EXPECT_EQ(markupEscaped(R"(<a href="x">Tom & 'Jerry'</a>)"),
        "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
    EXPECT_EQ(markupEscaped(" 1+15= 16"), " 1+15= 16");
}

// The lines of the block tagged with a step, or -1 when no block is.
int linesOfStep(const std::string& page, const std::string& step)
{
    const std::string start = "<span class=\"step-lines\" data-step=\"" + step + "\">";
    const std::size_t begin = page.find(start);
    if (begin == std::string::npos || page.find(start, begin + 1) != std::string::npos)
        return -1;
    const std::size_t end = page.find("\n</span>", begin);
    return static_cast<int>(occurrences(page.substr(begin, end - begin), "<span class=\"line\">"));
}

TEST(StepsPage, TagsEachReportLineWithItsStep)
{
    const std::string page = renderStepsPage(recordSearch(true));
    // A pass's header, candidates and forced pairings; the final step's announcement and listing.
    const std::vector<std::pair<std::string, int>> stepLines = {{"pass=1", 22}, {"pass=2", 14}, {"pass=3", 12},
        {"pass=4", 10}, {"pass=5", 8}, {"pass=6", 6}, {"pass=7", 1}, {"final", 19}};
    std::size_t tagged = 0;
    for (const auto& [step, count] : stepLines) {
        EXPECT_EQ(linesOfStep(page, step), count) << "one block of lines per step: " << step;
        EXPECT_EQ(occurrences(page, "<section class=\"step\" id=\"" + step + "\">"), 1U) << step;
        tagged += static_cast<std::size_t>(count);
    }
    EXPECT_EQ(occurrences(page, "<span class=\"line\""), tagged) << "the empty lines belong to no step";
    EXPECT_EQ(occurrences(page, "<pre id=\"report\" tabindex=\"0\">\n\n<span"), 1U)
        << "the parser drops the newline after <pre>, and the report begins with an empty line";
    EXPECT_NE(page.find("The hostess, 1, dances with 15."), std::string::npos);
}

TEST(StepsPage, GivesEachCoupleRuledOutAndTriedALineOfItsOwn)
{
    const std::string page = renderStepsPage(recordRangeSearch(1, 38, true));
    EXPECT_EQ(linesOfStep(page, "pass=11.1"), 1) << "3+1 ruled out";
    EXPECT_EQ(linesOfStep(page, "pass=11.2"), 1) << "the next couple, forced";
    EXPECT_NE(page.find("data-step=\"pass=11.1\"><span class=\"line\">Ruled out  3+ 1=  4: "), std::string::npos);
    EXPECT_NE(page.find("data-step=\"pass=11.2\"><span class=\"line\">Forced, the rest ruled out:  3+22= 25"),
        std::string::npos);
}

// The report's text, with the tags taken away, is the report itself: a line that is not the
// search's (a stray or escaped character) shows here.
TEST(StepsPage, HoldsTheReportByteForByte)
{
    const std::string page = renderStepsPage(recordSearch(true));
    const std::string start = "<pre id=\"report\" tabindex=\"0\">\n";
    const std::size_t begin = page.find(start) + start.size();
    std::string text = page.substr(begin, page.find("</pre>") - begin);
    for (std::size_t tag = text.find('<'); tag != std::string::npos; tag = text.find('<'))
        text.erase(tag, text.find('>', tag) - tag + 1);
    std::string expected;
    for (const std::string& line : golden::withProgress())
        expected += line + '\n';
    EXPECT_EQ(text, expected);
    EXPECT_EQ(occurrences(page, "<script>"), 1U) << "the page's own script only";
    EXPECT_EQ(occurrences(page, "</pre>"), 1U);
}

TEST(StepsPage, LoadsNothingFromElsewhere)
{
    const std::string page = renderStepsPage(recordSearch(true));
    EXPECT_NE(page.find("content=\"default-src 'none';"), std::string::npos);
    for (const char* reference : {"src=", "<link", "url(", "@import", "http:", "https:"})
        EXPECT_EQ(page.find(reference), std::string::npos) << reference;
}

}  // namespace
}  // namespace koravel
