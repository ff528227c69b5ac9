// The picture shows what the report says: the first pass's candidates and each pass's pairings.
#include "pairing_graph_svg.h"
#include "pairing_search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace koravel {
namespace {

std::string picture()
{
    ReportLines report;
    SearchPairings(report, true);
    return renderPairingGraph(readReport(report.lines));
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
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

TEST(PairingGraphSvg, ReadmePictureIsCurrent)
{
    std::ifstream committed(README_PICTURE);
    std::ostringstream content;
    content << committed.rdbuf();
    EXPECT_EQ(content.str(), picture()) << "run: koravel-report --svg docs/pairings.svg";
}

}  // namespace
}  // namespace koravel
