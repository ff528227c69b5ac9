// The steps page's markup: a section per step and one picture. Its data is parsed and checked
// in tests/page/page_data_test.py, and how the page behaves in a browser in tests/page.
#include "occurrences.h"
#include "render/markup_escape.h"
#include "report/report.h"
#include "web/steps_page_file.h"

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

TEST(MarkupEscape, EscapesJsonSoThatNoTextEndsItsElement)
{
    EXPECT_EQ(scriptJsonString("say \"hi\" \\ </script>\n"), R"("say \"hi\" \\ \u003c/script>\u000a")");
    EXPECT_EQ(scriptJsonString(" 1+15= 16"), "\" 1+15= 16\"");
}

TEST(StepsPage, HasASectionForEachStep)
{
    const std::string page = renderStepsPage(recordSearch(true));
    for (const char* step : {"pass=1", "pass=2", "pass=3", "pass=4", "pass=5", "pass=6", "pass=7", "final"}) {
        EXPECT_EQ(occurrences(page, "<section class=\"step\" id=\"" + std::string(step) + "\">"), 1U) << step;
    }
    EXPECT_NE(page.find("The hostess, 1, dances with 15."), std::string::npos);
    EXPECT_EQ(occurrences(page, "<svg role=\"img\" class=\"graph\""), 1U) << "one picture for all steps";
}

std::string sectionOf(const std::string& page, const std::string& step)
{
    const std::size_t start = page.find("<section class=\"step\" id=\"" + step + "\">");
    return start == std::string::npos ? "" : page.substr(start, page.find("</section>", start) - start);
}

// A couple forced by ruling out the rest is named forced, and what a pass forces after a try is
// forced under the choices, as the report says.
TEST(StepsPage, NamesEachStepByWhatItIs)
{
    const std::string thirtyEight = renderStepsPage(recordRangeSearch(1, 38, true));
    EXPECT_NE(thirtyEight.find("<a href=\"#pass=11.2\">Forced 3+22</a>"), std::string::npos);
    EXPECT_NE(
        sectionOf(thirtyEight, "pass=11.2").find("<h2>Pass 11: forced, the rest ruled out</h2>"), std::string::npos);
    EXPECT_NE(sectionOf(thirtyEight, "pass=8.1").find("<h2>Pass 8: a couple tried</h2>"), std::string::npos);
    const std::string twentySix = renderStepsPage(recordRangeSearch(1, 26, true));
    EXPECT_NE(sectionOf(twentySix, "pass=5").find("3+22, 11+25 are forced under the choices"), std::string::npos);
    EXPECT_NE(sectionOf(twentySix, "pass=1").find("7+18 is forced: 18 has"), std::string::npos);
    const std::string sixToThirtyOne = renderStepsPage(recordRangeSearch(6, 31, true));
    EXPECT_EQ(sixToThirtyOne.find("under the choices"), std::string::npos) << "nothing is tried in 6 to 31";
    const std::size_t links = sixToThirtyOne.find("class=\"step-links\"");
    ASSERT_NE(links, std::string::npos);
    EXPECT_EQ(
        sixToThirtyOne.substr(links, sixToThirtyOne.find("</nav>", links) - links).find(">Try "), std::string::npos)
        << "no step tries a couple";
}

// Where a proof's line leaves out numbers of a group, its step lists every group in full.
TEST(StepsPage, ListsAProofsGroupsInFullWhereItsLineLeavesSomeOut)
{
    const std::string shortened = sectionOf(renderStepsPage(recordRangeSearch(6, 31, true)), "pass=2.1");
    EXPECT_NE(shortened.find("{6, 8, 10, 15, 17, 19, ... (9 numbers)}"), std::string::npos) << shortened;
    EXPECT_NE(shortened.find("<summary>Every group in full</summary>\n<p>{6, 8, 10, 15, 17, 19, 21, 28, 30}, {12}, "
                             "{14}, {16, 20, 29}, {23}, {25}, {27}</p>"),
        std::string::npos)
        << shortened;
    const std::string whole = sectionOf(renderStepsPage(recordRangeSearch(1, 38, true)), "pass=11.1");
    EXPECT_NE(whole.find("{8}, {12, 22, 24, 27, 37}, {19}, {21}, {32}, {34}"), std::string::npos) << whole;
    EXPECT_EQ(whole.find("<details"), std::string::npos) << "its line names every group whole";
}

// Where the pairings were not counted, the page names the command that counts them only where it
// fits the counter's default memory, in pieces where only they do.
TEST(StepsPage, SuggestsOnlyACountThatFinishes)
{
    Report report = recordRangeSearch(1, 26, true);
    const std::string command = "koravel-report --range 1-26 --partners";
    const std::vector<std::pair<std::optional<unsigned>, std::string>> table = {
        {1U, "It is not the only pairing: " + command + " tells with whom she dances in how many."},
        {16U,
            "It is not the only pairing: with whom she dances in how many is counted in 16 pieces, " + command
                + " --piece K/16 for each K from 1 to 16, whose counts add up."},
        {std::nullopt, "It is not the only pairing; they are too many for koravel-report to count."},
    };
    for (const auto& [pieces, text] : table) {
        report.partnersPieces = pieces;
        EXPECT_NE(sectionOf(renderStepsPage(report), "final").find(text), std::string::npos) << text;
    }
}

// The page of 1 to 1000, whose report has 1.57 million lines, was 940 MB when each step carried
// its own picture and the report its every line.
TEST(StepsPage, GrowsWithTheRangeAndItsChangesNotTheirProduct)
{
    const std::string page = renderStepsPage(recordRangeSearch(1, 1000, true));
    EXPECT_LT(page.size(), 10U << 20U);
    EXPECT_EQ(occurrences(page, "<svg role=\"img\" class=\"graph\""), 1U);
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
