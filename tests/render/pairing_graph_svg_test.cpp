// The picture shows what the report says: the first pass's candidates and each pass's pairings.
#include "occurrences.h"
#include "pairing_graph_svg.h"
#include "report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace koravel {
namespace {

std::string picture()
{
    return renderPairingGraph(recordSearch(true));
}

using testing::occurrences;

std::string stepGraph(const Report& report, const SearchStep& step)
{
    std::string svg;
    appendStepGraph(svg, report, step);
    return svg;
}

TEST(PairingGraphSvg, DrawsCandidatesThinAndPairingsThickPerPass)
{
    const std::string svg = picture();
    EXPECT_EQ(svg.rfind("<?xml", 0), 0U);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    // 18 candidates in the picture, plus one in the legend.
    EXPECT_EQ(occurrences(svg, "stroke=\"#B8B8B8\" stroke-width=\"1.2\""), 19U);
    // Pass 1 forced three couples, pass 6 two, passes 2 to 5 one each; one more line each in the legend.
    EXPECT_EQ(occurrences(svg, "stroke=\"#E69F00\" stroke-width=\"5.0\""), 4U);
    EXPECT_EQ(occurrences(svg, "stroke=\"#CC79A7\" stroke-width=\"5.0\""), 3U);
    EXPECT_EQ(occurrences(svg, "stroke-width=\"5.0\" stroke-linecap"), 9U + 6U);
    EXPECT_EQ(occurrences(svg, ">hostess</text>"), 1U);
    EXPECT_EQ(occurrences(svg, ">forced in pass 1: 7+18, 8+17, 9+16</text>"), 1U);
    EXPECT_EQ(occurrences(svg, ">forced in pass 7"), 0U) << "the last pass forced nothing";
}

TEST(PairingGraphSvg, DrawsEachPassAsItStands)
{
    const Report report = recordSearch(true);
    const std::vector<SearchStep> steps = searchSteps(report);
    ASSERT_EQ(steps.size(), report.passes.size() + 1) << "a step per pass and the final one";
    struct Expected {
        std::size_t passIndex;
        std::size_t candidates, dropped, forced, paired,
            takenNumbers;  // in the graph; the legend adds a sample of each
    };
    const std::vector<Expected> table
        = {{0, 18, 0, 3, 0, 0}, {2, 10, 1, 1, 4, 8}, {5, 3, 2, 2, 7, 14}, {6, 0, 1, 0, 9, 18}};
    for (const Expected& pass : table) {
        const std::string svg = stepGraph(report, steps[pass.passIndex]);
        const auto sample = [](std::size_t count) {
            return count == 0 ? 0U : 1U;
        };
        EXPECT_EQ(svg.rfind("<svg role=\"img\"", 0), 0U) << "an element for a page, with no XML declaration";
        EXPECT_EQ(occurrences(svg, "<line class=\"candidate\""), pass.candidates + sample(pass.candidates));
        EXPECT_EQ(occurrences(svg, "<line class=\"forced\""), pass.forced + sample(pass.forced));
        EXPECT_EQ(occurrences(svg, "<line class=\"dropped\""), pass.dropped + sample(pass.dropped));
        EXPECT_EQ(occurrences(svg, "stroke-dasharray=\"12 9\""), pass.forced + sample(pass.forced));
        EXPECT_EQ(occurrences(svg, "stroke-dasharray"),
            pass.forced + pass.dropped + sample(pass.forced) + sample(pass.dropped))
            << "only forced and dropped couples are dashed";
        EXPECT_EQ(occurrences(svg, "<circle class=\"number taken\"") + occurrences(svg, "number hostess taken"),
            pass.takenNumbers + sample(pass.takenNumbers));
        EXPECT_GE(occurrences(svg, "<line class=\"paired\""), pass.paired);
    }
    const std::string final = stepGraph(report, steps.back());
    EXPECT_EQ(occurrences(final, "<line class=\"paired\""), 8U + 6U) << "eight couples, and a legend row per pass";
    EXPECT_EQ(occurrences(final, "<line class=\"answer\""), 1U + 1U) << "the hostess's couple, and its legend row";
    EXPECT_EQ(occurrences(final, ">the answer: the hostess, 1, dances with 15</text>"), 1U);
    EXPECT_EQ(occurrences(final, "<line class=\"candidate\""), 0U);
}

TEST(PairingGraphSvg, ReadmePictureIsCurrent)
{
    std::ifstream committed(README_PICTURE);
    std::ostringstream content;
    content << committed.rdbuf();
    EXPECT_EQ(content.str(), picture()) << "run: koravel-report --svg docs/pairings.svg";
}

}  // namespace
}  // namespace koravel
