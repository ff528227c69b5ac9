// SVG output: geometry of the circle, the lines of the two kinds, and a legend.
#include "pairing_graph_svg.h"

#include "pairing_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>

namespace koravel {
namespace {

// Turns a parsed report into one SVG picture: numbers on a circle, couples as lines between them,
// and a legend below. renderPairingGraph() computes the height first, since it goes into the
// header, then draws title, couples, numbers and legend through one SvgWriter, which gathers the
// markup in memory. The order of the calls is the stacking order, because SVG paints later
// elements over earlier ones. Only the passes of the report are drawn, not its final listing.
constexpr double Width = 720;
constexpr double CentreX = Width / 2;
constexpr double CentreY = 380;
constexpr double CircleRadius = 260;
constexpr double NodeRadius = 18;
constexpr double LegendTop = 690;
constexpr double LegendRowHeight = 24;
constexpr const char* FontFamily = "Liberation Sans, Arial, Helvetica, sans-serif";

// Colour-blind-safe (Okabe and Ito), dark enough to stand out against the thin grey lines.
constexpr std::array<const char*, 6> PassColours = {"#E69F00", "#56B4E9", "#009E73", "#0072B2", "#D55E00", "#CC79A7"};

// In the units of the viewBox, with y growing downwards as SVG has it.
struct Point {
    double x;
    double y;
};

// 1 at the top, the others clockwise.
Point numberPosition(int number)
{
    // Taking off a quarter turn puts number 1 at the top, and as y grows downwards, growing angles
    // run clockwise. Number 1 gets the angle -pi/2 and so the point (360, 120), which is CentreY
    // less CircleRadius.
    const double angle = 2 * std::numbers::pi * (number - 1) / MaxNumber - std::numbers::pi / 2;
    return {CentreX + CircleRadius * std::cos(angle), CentreY + CircleRadius * std::sin(angle)};
}

const char* passColour(int passNo)
{
    // Pass numbers start at 1 and the array at 0. After six passes the colours repeat: pass 7
    // gives 6 % 6 = 0, the colour of pass 1, so the number in the badge is what tells them apart.
    return PassColours[static_cast<std::size_t>(passNo - 1) % PassColours.size()];
}

std::string coupleList(const std::vector<Couple>& couples)
{
    std::string text;
    for (const Couple& couple : couples)
        text += (text.empty() ? "" : ", ") + std::to_string(couple.x) + "+" + std::to_string(couple.y);
    return text;
}

class SvgWriter {
public:
    SvgWriter()
    {
        // Holds for each double written later, widths included: 2.5 stays 2.5, but a second
        // decimal would be rounded away.
        out_.setf(std::ios::fixed);
        out_.precision(1);
    }

    void line(Point from, Point to, const char* colour, double width)
    {
        out_ << "  <line x1=\"" << from.x << "\" y1=\"" << from.y << "\" x2=\"" << to.x << "\" y2=\"" << to.y
             << "\" stroke=\"" << colour << "\" stroke-width=\"" << width << "\" stroke-linecap=\"round\"/>\n";
    }

    void circle(Point centre, double radius, const char* fill, const char* stroke, double strokeWidth)
    {
        out_ << "  <circle cx=\"" << centre.x << "\" cy=\"" << centre.y << "\" r=\"" << radius << "\" fill=\"" << fill
             << "\" stroke=\"" << stroke << "\" stroke-width=\"" << strokeWidth << "\"/>\n";
    }

    // Centred on the point unless anchored at its start.
    void text(Point at, const std::string& content, double size, bool bold = false, bool anchorStart = false)
    {
        // The content goes in unescaped, so it must not contain & or <. The dy shift lowers the
        // baseline by about half the height of a digit, so that the text looks vertically centred
        // on the point.
        out_ << "  <text x=\"" << at.x << "\" y=\"" << at.y << "\" font-size=\"" << size << "\""
             << (bold ? " font-weight=\"bold\"" : "") << " text-anchor=\"" << (anchorStart ? "start" : "middle")
             << "\" dy=\"0.35em\">" << content << "</text>\n";
    }

    void raw(const std::string& markup) { out_ << markup; }

    std::string str() const { return out_.str(); }

private:
    std::ostringstream out_;
};

void drawPassBadge(SvgWriter& svg, Point at, int passNo)
{
    svg.circle(at, 10, "#FFFFFF", passColour(passNo), 2.5);
    svg.text(at, std::to_string(passNo), 12, true);
}

void drawCouples(SvgWriter& svg, const ReadReport& report)
{
    // A report without progress has no passes, and front() needs at least one.
    if (!report.passes.empty()) {
        for (const Couple& couple : report.passes.front().candidates)
            svg.line(numberPosition(couple.x), numberPosition(couple.y), "#B8B8B8", 1.2);
    }
    // Thick lines come after the thin ones, so a forced couple covers its own candidate line.
    for (const PassRecord& pass : report.passes) {
        for (const Couple& couple : pass.forcedPairings)
            svg.line(numberPosition(couple.x), numberPosition(couple.y), passColour(pass.number), 5);
    }
    // A loop of its own, after the lines of all passes: drawn together with its line, a badge
    // could be crossed by the line of a later couple.
    for (const PassRecord& pass : report.passes) {
        for (const Couple& couple : pass.forcedPairings) {
            const Point from = numberPosition(couple.x);
            const Point to = numberPosition(couple.y);
            drawPassBadge(svg, {(from.x + to.x) / 2, (from.y + to.y) / 2}, pass.number);
        }
    }
}

// Must follow drawCouples(): the lines run from centre to centre, and the filled discs hide their
// ends.
void drawNumbers(SvgWriter& svg)
{
    for (int number = 1; number <= MaxNumber; ++number) {
        const bool hostess = number == 1;
        const Point at = numberPosition(number);
        svg.circle(at, NodeRadius, hostess ? "#FFD54A" : "#FFFFFF", "#333333", hostess ? 3 : 1.5);
        svg.text(at, std::to_string(number), 15, hostess);
    }
    const Point hostess = numberPosition(1);
    svg.text({hostess.x, hostess.y - NodeRadius - 14}, "hostess", 14, true);
}

// Rows go down from LegendTop, the candidate row first. A pass that forced nothing takes no row,
// and pictureHeight() has to count by the same rule or the picture is cut off or left with a gap.
void drawLegend(SvgWriter& svg, const ReadReport& report)
{
    double y = LegendTop;
    const double lineStart = 60;
    const double lineEnd = 110;
    const double textStart = 130;
    svg.line({lineStart, y}, {lineEnd, y}, "#B8B8B8", 1.2);
    svg.text({textStart, y}, "candidate couple in pass 1", 14, false, true);
    for (const PassRecord& pass : report.passes) {
        if (pass.forcedPairings.empty())
            continue;
        y += LegendRowHeight;
        svg.line({lineStart, y}, {lineEnd, y}, passColour(pass.number), 5);
        drawPassBadge(svg, {(lineStart + lineEnd) / 2, y}, pass.number);
        svg.text({textStart, y},
            "forced in pass " + std::to_string(pass.number) + ": " + coupleList(pass.forcedPairings), 14, false, true);
    }
}

double pictureHeight(const ReadReport& report)
{
    const auto passesWithPairings = std::count_if(report.passes.begin(), report.passes.end(),
        [](const PassRecord& pass) { return !pass.forcedPairings.empty(); });
    // The 1 is the candidate row. With two passes that forced pairings this is 690 + 3 * 24 + 16 =
    // 778, which leaves 40 below the middle of the last row at 738.
    return LegendTop + static_cast<double>(1 + passesWithPairings) * LegendRowHeight + 16;
}

}  // namespace

std::string renderPairingGraph(const ReadReport& report)
{
    SvgWriter svg;
    const double height = pictureHeight(report);
    // A stream apart from the writer's, with default formatting, so that the width reads 720 and
    // not 720.0.
    std::ostringstream header;
    header << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Width << "\" height=\"" << height
           << "\" viewBox=\"0 0 " << Width << " " << height << "\" font-family=\"" << FontFamily << "\">\n"
           << "  <title>Square-sum couples of 1 to " << MaxNumber << ", found by passes of forced pairing</title>\n"
           << "  <rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
    svg.raw(header.str());
    svg.text({CentreX, 36}, "Square-sum couples of 1 to " + std::to_string(MaxNumber), 22, true);
    drawCouples(svg, report);
    drawNumbers(svg);
    drawLegend(svg, report);
    svg.raw("</svg>\n");
    return svg.str();
}

}  // namespace koravel
