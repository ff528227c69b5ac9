// The pictures show what the report says: the file, the first pass's candidates and each pass's
// pairings; the page's, each step as it stands, and nothing drawn under a number.
#include "occurrences.h"
#include "render/pairing_graph_svg.h"
#include "render/picture_scene.h"
#include "render/svg_drawing.h"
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

// The scene of each step, by role: what its picture draws.
std::size_t inRole(const Scene& scene, Role role)
{
    return static_cast<std::size_t>(std::count_if(
        scene.couples.begin(), scene.couples.end(), [&](const DrawnCouple& drawn) { return drawn.role == role; }));
}

bool inLegend(const Scene& scene, const std::string& text)
{
    return std::any_of(
        scene.legend.begin(), scene.legend.end(), [&](const LegendRow& row) { return row.text == text; });
}

TEST(PictureScene, DrawsEachPassAsItStands)
{
    const Report report = recordSearch(true);
    const std::vector<SearchStep> steps = searchSteps(report);
    ASSERT_EQ(steps.size(), report.passes.size() + 1) << "a step per pass and the final one";
    struct Expected {
        std::size_t passIndex;
        std::size_t candidates, dropped, forced, paired, takenNumbers;
    };
    const std::vector<Expected> table
        = {{0, 18, 0, 3, 0, 0}, {2, 10, 1, 1, 4, 8}, {5, 3, 2, 2, 7, 14}, {6, 0, 1, 0, 9, 18}};
    for (const Expected& pass : table) {
        const Scene scene = stepScene(report, steps[pass.passIndex]);
        EXPECT_EQ(inRole(scene, Role::Candidate), pass.candidates) << pass.passIndex;
        EXPECT_EQ(inRole(scene, Role::Forced), pass.forced) << pass.passIndex;
        EXPECT_EQ(inRole(scene, Role::Dropped), pass.dropped) << pass.passIndex;
        EXPECT_EQ(inRole(scene, Role::Paired), pass.paired) << pass.passIndex;
        EXPECT_EQ(scene.takenNumbers.size(), pass.takenNumbers) << pass.passIndex;
        EXPECT_EQ(inLegend(scene, "a number paired in an earlier pass, no longer scanned"), pass.takenNumbers > 0);
    }
    const Scene final = stepScene(report, steps.back());
    EXPECT_EQ(inRole(final, Role::Paired), 8U);
    EXPECT_EQ(inRole(final, Role::Answer), 1U) << "the hostess's couple";
    EXPECT_TRUE(inLegend(final, "the answer: the hostess, 1, dances with 15"));
    EXPECT_TRUE(inLegend(final, "forced in pass 6: 1+15, 6+10")) << "a legend row for each of six passes";
    EXPECT_EQ(inRole(final, Role::Candidate), 0U);
}

// 18+7 is tried in pass 1 of 1 to 38, and pass 1 listed it as the candidate 7+18: at pass 2 it
// is held, not dropped.
TEST(PictureScene, DropsNoCoupleThatIsHeldWhicheverWayItIsWritten)
{
    const Report report = recordRangeSearch(1, 38, true);
    const std::vector<SearchStep> steps = searchSteps(report);
    const auto pass2 = std::find_if(steps.begin(), steps.end(),
        [](const SearchStep& step) { return step.kind == SearchStep::Kind::Pass && step.passIndex == 1; });
    ASSERT_NE(pass2, steps.end());
    const Scene scene = stepScene(report, *pass2);
    const auto dropped = std::find_if(scene.legend.begin(), scene.legend.end(),
        [](const LegendRow& row) { return row.text.rfind("dropped since pass 1: ", 0) == 0; });
    ASSERT_NE(dropped, scene.legend.end());
    EXPECT_EQ(dropped->text.find("7+18"), std::string::npos) << dropped->text;
    EXPECT_EQ(dropped->text.find("18+7"), std::string::npos) << dropped->text;
}

// Past six passes' pairings, one row tells them all, so that the legend keeps its size however
// long the search.
TEST(PictureScene, SumsUpTheHeldCouplesOfManyPasses)
{
    const Report report = recordRangeSearch(1, 38, true);
    const Scene final = stepScene(report, searchSteps(report).back());
    EXPECT_EQ(final.legend.size(), 3U) << "the answer, and a row each for the couples forced and tried";
    EXPECT_TRUE(inLegend(final, "forced in passes 4 to 17: 11 couples, each badged with its pass"));
    EXPECT_TRUE(inLegend(final, "tried in passes 1 to 15: 8 couples, each badged with its pass (dotted)"));
    EXPECT_EQ(inRole(final, Role::Tried), 7U) << "the eighth is the hostess's couple, drawn as hers";
}

// "The answer" only where the hostess has the same partner in every pairing.
TEST(PictureScene, ClaimsTheAnswerOnlyWhereItIsTheSameInEveryPairing)
{
    Report many = recordRangeSearch(1, 26, true);
    Report counted = many;
    counted.tally = PairingTally{6, {{3, 0}, {8, 0}, {15, 3}, {24, 3}}};
    Report oneShare = many;
    oneShare.tally = PairingTally{6, {{3, 0}, {24, 6}}};
    const std::vector<std::pair<Report, std::string>> table = {
        {recordSearch(true), "the answer: the hostess, 1, dances with 15"},
        {many, "in this pairing, not the only one, the hostess, 1, dances with 24"},
        {counted, "in this pairing, one of 6, the hostess, 1, dances with 24"},
        {oneShare, "the answer: the hostess, 1, dances with 24"},
    };
    for (const auto& [report, row] : table) {
        const Scene final = stepScene(report, searchSteps(report).back());
        EXPECT_TRUE(inLegend(final, row)) << row;
    }
}

// On a large circle the arcs of couples far apart nest inside it, each span deeper, so that none
// runs along one band outside through the others and the hostess's label: only couples a
// couple of numbers apart arc outside, and the badges of one sum's couples stand apart.
TEST(PictureScene, NestsTheWideArcsOfALargeCircleInsideIt)
{
    for (const int last : {200, 1000}) {
        Report report;
        report.last = last;
        const Geometry geometry = geometryOf(report);
        const auto fromCentre = [&](Point at) {
            return std::hypot(at.x - geometry.centreX(), at.y - geometry.centreY());
        };
        int inside = 0;
        for (int x = 1; x <= last; ++x) {
            for (int y = x + 1; y <= last; ++y) {
                const Couple couple{x, y};
                if (!geometry.drawnAsArc(couple))
                    continue;
                const int span = std::min(y - x, last - (y - x));
                EXPECT_EQ(geometry.arcInside(couple), span > 2) << x << "+" << y;
                if (!geometry.arcInside(couple))
                    continue;
                ++inside;
                EXPECT_LT(fromCentre(geometry.badgeAt(couple)), geometry.radius - 2 * NodeRadius) << x << "+" << y;
                const Couple wider{x - 1, y + 1};
                if (x > 1 && y < last && geometry.arcInside(wider)) {
                    const Point a = geometry.badgeAt(couple);
                    const Point b = geometry.badgeAt(wider);
                    EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), 2 * BadgeRadius) << x << "+" << y;
                }
            }
        }
        EXPECT_GT(inside, last) << "1 to " << last;
    }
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

// Points along an arc's path data: a cubic curve, "M x y C x y x y x y", or straight out from a
// number, round the circle about centre and in again, "M x y L x y A r r 0 0 s x y L x y".
std::vector<Spot> pointsAlong(const std::string& data, Spot centre)
{
    std::istringstream path(data);
    Spot p[4];
    char command = 0;
    path >> command >> p[0].x >> p[0].y >> command;
    std::vector<Spot> points;
    if (command == 'C') {
        path >> p[1].x >> p[1].y >> p[2].x >> p[2].y >> p[3].x >> p[3].y;
        for (double t = 0; t <= 1.0001; t += 0.01) {
            const double u = 1 - t;
            points.push_back({u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
                u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y});
        }
        return points;
    }
    double radius = 0;
    int rotation = 0;
    int large = 0;
    int sweep = 0;
    path >> p[1].x >> p[1].y >> command >> radius >> radius >> rotation >> large >> sweep >> p[2].x >> p[2].y >> command
        >> p[3].x >> p[3].y;
    const auto along = [&](Spot a, Spot b) {
        for (double t = 0; t <= 1.0001; t += 0.05)
            points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    };
    along(p[0], p[1]);
    const double start = std::atan2(p[1].y - centre.y, p[1].x - centre.x);
    double turn = std::remainder(std::atan2(p[2].y - centre.y, p[2].x - centre.x) - start, 2 * std::acos(-1.0));
    EXPECT_EQ(turn > 0, sweep == 1) << "the arc goes round the short way: " << data;
    for (double t = 0; t <= 1.0001; t += 0.01)
        points.push_back(
            {centre.x + radius * std::cos(start + turn * t), centre.y + radius * std::sin(start + turn * t)});
    along(p[2], p[3]);
    return points;
}

// Nothing in a picture can be misread: no couple's line runs under a third number, and no badge
// sits under a number; numbers close together are joined by arcs outside the circle instead.
TEST(PairingGraphSvg, DrawsNoCoupleOrBadgeUnderANumber)
{
    constexpr double NumberRadius = 18;
    constexpr double BadgeRadius = 10;
    constexpr double HeadingBottom = 50;  // its 22 pixels at 36
    for (const int last : {18, 38, 100, 200}) {
        const Report report = recordRangeSearch(1, last, true);
        for (const SearchStep& step : searchSteps(report)) {
            std::string svg;
            drawScene(svg, stepScene(report, step), "", "");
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
            // An arc, read at points along it outside its ends' discs: clear of every number, and
            // inside the picture below its heading.
            const std::vector<double> size = attributesOf(svg, "<svg", {"width", "height"}).front();
            Spot centre{0, 0};
            for (const Spot n : numbers)
                centre = {centre.x + n.x / last, centre.y + n.y / last};
            for (std::size_t at = svg.find(" d=\"M"); at != std::string::npos; at = svg.find(" d=\"M", at + 1)) {
                const std::vector<Spot> points
                    = pointsAlong(svg.substr(at + 4, svg.find('"', at + 4) - at - 4), centre);
                const Spot from = points.front();
                const Spot to = points.back();
                for (const Spot q : points) {
                    EXPECT_TRUE(q.x >= 0 && q.x <= size[0] && q.y >= HeadingBottom && q.y <= size[1])
                        << "an arc leaves the picture or runs over its heading, 1 to " << last << " at " << q.x << ", "
                        << q.y;
                    if (std::hypot(q.x - from.x, q.y - from.y) < NumberRadius
                        || std::hypot(q.x - to.x, q.y - to.y) < NumberRadius)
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
