// The picture shows what the report says: the first pass's candidates and each pass's pairings.
#include "occurrences.h"
#include "render/pairing_graph_svg.h"
#include "report/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace koravel {
namespace {

std::string picture()
{
    return renderPairingGraph(recordSearch(true));
}

using testing::occurrences;

// The couples drawn in a role: chords, and arcs for numbers close together on the circle.
std::size_t drawn(const std::string& svg, const std::string& role)
{
    return occurrences(svg, "<line class=\"" + role + "\"") + occurrences(svg, "<path class=\"" + role + "\"");
}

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
        EXPECT_EQ(drawn(svg, "candidate"), pass.candidates + sample(pass.candidates));
        EXPECT_EQ(drawn(svg, "forced"), pass.forced + sample(pass.forced));
        EXPECT_EQ(drawn(svg, "dropped"), pass.dropped + sample(pass.dropped));
        EXPECT_EQ(occurrences(svg, "stroke-dasharray=\"12 9\""), pass.forced + sample(pass.forced));
        EXPECT_EQ(occurrences(svg, "stroke-dasharray"),
            pass.forced + pass.dropped + sample(pass.forced) + sample(pass.dropped))
            << "only forced and dropped couples are dashed";
        EXPECT_EQ(occurrences(svg, "<circle class=\"number taken\"") + occurrences(svg, "number hostess taken"),
            pass.takenNumbers + sample(pass.takenNumbers));
        EXPECT_GE(drawn(svg, "paired"), pass.paired);
    }
    const std::string final = stepGraph(report, steps.back());
    EXPECT_EQ(drawn(final, "paired"), 8U + 6U) << "eight couples, and a legend row per pass";
    EXPECT_EQ(drawn(final, "answer"), 1U + 1U) << "the hostess's couple, and its legend row";
    EXPECT_EQ(occurrences(final, ">the answer: the hostess, 1, dances with 15</text>"), 1U);
    EXPECT_EQ(drawn(final, "candidate"), 0U);
}

// 18+7 is tried in pass 1 of 1 to 38, and pass 1 listed it as the candidate 7+18: at pass 2 it
// is held, not dropped.
TEST(PairingGraphSvg, DropsNoCoupleThatIsHeldWhicheverWayItIsWritten)
{
    const Report report = recordRangeSearch(1, 38, true);
    const std::vector<SearchStep> steps = searchSteps(report);
    const auto pass2 = std::find_if(steps.begin(), steps.end(),
        [](const SearchStep& step) { return step.kind == SearchStep::Kind::Pass && step.passIndex == 1; });
    ASSERT_NE(pass2, steps.end());
    const std::string svg = stepGraph(report, *pass2);
    const std::size_t legend = svg.find(">dropped since pass 1: ");
    ASSERT_NE(legend, std::string::npos);
    const std::string dropped = svg.substr(legend, svg.find('<', legend) - legend);
    EXPECT_EQ(dropped.find("7+18"), std::string::npos) << dropped;
    EXPECT_EQ(dropped.find("18+7"), std::string::npos) << dropped;
}

struct Spot {
    double x;
    double y;
};

// The value of each attribute name="..." after each place where an element of the kind starts.
std::vector<std::vector<double>> attributesOf(
    const std::string& svg, const std::string& element, const std::vector<std::string>& names)
{
    std::vector<std::vector<double>> found;
    for (std::size_t at = svg.find(element); at != std::string::npos; at = svg.find(element, at + 1)) {
        const std::size_t end = svg.find('>', at);
        std::vector<double> values;
        for (const std::string& name : names) {
            const std::size_t value = svg.find(" " + name + "=\"", at);
            values.push_back(value < end ? std::stod(svg.substr(value + name.size() + 3)) : 0);
        }
        found.push_back(values);
    }
    return found;
}

double distanceToSegment(Spot p, Spot a, Spot b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double along = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - a.x - along * dx, p.y - a.y - along * dy);
}

// Nothing in a picture can be misread: no couple's line runs under a third number, and no badge
// sits under a number; numbers close together are joined by arcs outside the circle instead.
TEST(PairingGraphSvg, DrawsNoCoupleOrBadgeUnderANumber)
{
    constexpr double NumberRadius = 18;
    constexpr double BadgeRadius = 10;
    for (const int last : {18, 38, 100}) {
        const Report report = recordRangeSearch(1, last, true);
        for (const SearchStep& step : searchSteps(report)) {
            const std::string svg = stepGraph(report, step);
            // The numbers come first; a legend may show a sample of one after them.
            std::vector<Spot> numbers;
            for (const auto& centre : attributesOf(svg, "<circle class=\"number", {"cx", "cy"}))
                numbers.push_back({centre[0], centre[1]});
            ASSERT_GE(numbers.size(), static_cast<std::size_t>(last));
            numbers.resize(static_cast<std::size_t>(last));
            const auto isNumber = [&](Spot spot) {
                return std::any_of(numbers.begin(), numbers.end(),
                    [&](Spot n) { return std::hypot(n.x - spot.x, n.y - spot.y) < 0.5; });
            };
            for (const auto& badge : attributesOf(svg, "<circle class=\"badge\"", {"cx", "cy"})) {
                for (const Spot n : numbers)
                    EXPECT_GT(std::hypot(n.x - badge[0], n.y - badge[1]), NumberRadius + BadgeRadius)
                        << "1 to " << last;
            }
            for (const auto& line : attributesOf(svg, "<line class=", {"x1", "y1", "x2", "y2"})) {
                const Spot a{line[0], line[1]};
                const Spot b{line[2], line[3]};
                if (!isNumber(a) || !isNumber(b))
                    continue;  // a legend's sample
                for (const Spot n : numbers) {
                    if (std::hypot(n.x - a.x, n.y - a.y) > 0.5 && std::hypot(n.x - b.x, n.y - b.y) > 0.5) {
                        EXPECT_GT(distanceToSegment(n, a, b), NumberRadius) << "1 to " << last;
                    }
                }
            }
            // An arc, M x y C x y x y x y, read at points along it outside its ends' discs.
            for (std::size_t at = svg.find(" d=\"M"); at != std::string::npos; at = svg.find(" d=\"M", at + 1)) {
                std::istringstream path(svg.substr(at + 5, svg.find('"', at + 5) - at - 5));
                Spot p[4];
                char curve = 0;
                path >> p[0].x >> p[0].y >> curve >> p[1].x >> p[1].y >> p[2].x >> p[2].y >> p[3].x >> p[3].y;
                for (double t = 0; t <= 1; t += 0.01) {
                    const double u = 1 - t;
                    const Spot q{
                        u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
                        u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
                    if (std::hypot(q.x - p[0].x, q.y - p[0].y) < NumberRadius
                        || std::hypot(q.x - p[3].x, q.y - p[3].y) < NumberRadius)
                        continue;
                    for (const Spot n : numbers)
                        EXPECT_GT(std::hypot(n.x - q.x, n.y - q.y), NumberRadius) << "an arc, 1 to " << last;
                }
            }
        }
    }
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
