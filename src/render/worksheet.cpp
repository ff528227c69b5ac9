#include "render/worksheet.h"

#include "render/markup_escape.h"
#include "render/page_words.h"
#include "render/svg_drawing.h"

#include <cmath>
#include <numbers>

namespace koravel {
namespace {

// The circles in millimetres, as they are printed: the sheet's to draw on, the key's beside its
// couples; around either, 50 numbers of 13 pt stand apart.
struct CircleLayout {
    double box;
    double radius;
    double labelRadius;
};
constexpr CircleLayout SheetCircle{124, 50, 57};
constexpr CircleLayout KeyCircle{100, 39, 46};
constexpr double LabelSize = 4.6;  // 13 pt
constexpr double DotRadius = 1.1;
constexpr int CouplesPerRow = 4;
// How far inside the circle a key's couple passes the dots between its own: past a dot and the
// line's width.
constexpr double KeyCurveDepth = 3;

Point pointAt(const Report& read, const CircleLayout& layout, int number, double radius)
{
    const int count = read.last - read.first + 1;
    const double angle = 2 * std::numbers::pi * (number - read.first) / count - std::numbers::pi / 2;
    return {layout.box / 2 + radius * std::cos(angle), layout.box / 2 + radius * std::sin(angle)};
}

// A couple of dots: a chord, or where the chord would run over the dots between them, a curve
// that bows in to pass them at KeyCurveDepth inside the circle.
void drawCouple(SvgWriter& writer, const CircleLayout& layout, Point from, Point to, const char* className)
{
    const Point centre{layout.box / 2, layout.box / 2};
    const Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
    const double fromCentre = std::hypot(middle.x - centre.x, middle.y - centre.y);
    if (layout.radius - fromCentre >= KeyCurveDepth || fromCentre == 0) {
        writer.segment(from, to, className);
        return;
    }
    // The curve's middle lies half way between the chord's and the control point.
    const double scale = (layout.radius - KeyCurveDepth) / fromCentre;
    const Point peak{centre.x + (middle.x - centre.x) * scale, centre.y + (middle.y - centre.y) * scale};
    writer.curve(from, {2 * peak.x - middle.x, 2 * peak.y - middle.y}, to, className);
}

// The numbers around the circle, each with a dot to draw from, the hostess's in bold; the key
// draws the pairing's couples between the dots.
std::string circleOfNumbers(const Report& read, const CircleLayout& layout, const std::string& title, bool withPairing)
{
    const auto box = static_cast<long>(layout.box);
    const std::string millimetres = std::to_string(box) + "mm";
    std::string svg;
    SvgWriter writer(svg, false);
    writer.open("class=\"circle-of-numbers\" role=\"img\"", box, box,
        "width: " + millimetres + "; height: " + millimetres + "; ");
    writer.title(title);
    writer.ring({layout.box / 2, layout.box / 2}, layout.radius, "circle-line");
    const auto dotOf = [&](int number) {
        return pointAt(read, layout, number, layout.radius);
    };
    if (withPairing) {
        for (const Couple& couple : finalCouples(read))
            drawCouple(
                writer, layout, dotOf(couple.x), dotOf(couple.y), couple.x == read.first ? "key-answer" : "key-couple");
    }
    for (int number = read.first; number <= read.last; ++number) {
        writer.ring(dotOf(number), DotRadius, "dot");
        writer.text(
            pointAt(read, layout, number, layout.labelRadius), std::to_string(number), LabelSize, number == read.first);
    }
    writer.raw("</svg>\n");
    return svg;
}

// Empty cells for every couple, a few couples to a row, each cell with its "+" to write around.
std::string couplesToFill(const Report& read)
{
    const int couples = (read.last - read.first + 1) / 2;
    std::string table = "<table class=\"couples-to-fill\">\n<caption>The couples</caption>\n<thead><tr>";
    for (int column = 0; column < CouplesPerRow; ++column)
        table += "<th scope=\"col\">Couple</th><th scope=\"col\">Sum</th>";
    table += "</tr></thead>\n<tbody>\n";
    for (int row = 0; row * CouplesPerRow < couples; ++row) {
        table += "<tr>";
        for (int column = 0; column < CouplesPerRow; ++column)
            table += row * CouplesPerRow + column < couples ? "<td>+</td><td></td>" : "<td></td><td></td>";
        table += "</tr>\n";
    }
    return table + "</tbody>\n</table>\n";
}

// In a class set, each sheet and its key carry its number.
std::string sheet(const Report& read, const std::string& numbered = {})
{
    return "<section class=\"worksheet-sheet\" aria-label=\"The worksheet\">\n"
        + (numbered.empty() ? "" : "<p class=\"sheet-number\">" + numbered + "</p>\n")
        + "<h1>Who dances with the hostess?</h1>\n<p class=\"pupil\">Name:</p>\n<p>" + puzzleText(read)
        + " Join each number on the circle to its partner, and write the couples and their sums in the "
          "table.</p>\n"
        + circleOfNumbers(
            read, SheetCircle, "The numbers " + rangeName(read) + " on a circle, to join in couples", false)
        + couplesToFill(read) + "</section>\n";
}

std::string remarkInBrief(const Remark& remark)
{
    const std::string couple = coupleList({remark.couple});
    switch (remark.kind) {
    case Remark::Kind::NoCandidateLeft: return std::to_string(remark.couple.x) + " has no candidate left";
    case Remark::Kind::Choice: return couple + (remark.forced ? " forced, the rest ruled out" : " tried");
    case Remark::Kind::RuledOut: return couple + " ruled out";
    }
    return couple;
}

// "Pass 3: 2+14, 4+12 forced.", "Pass 1: nothing is forced; 49+15 tried."
std::string passInBrief(const Pass& pass)
{
    std::string line = "Pass " + std::to_string(pass.number) + ": ";
    if (!pass.forcedPairings.empty())
        line += coupleList(pass.forcedPairings) + " forced";
    else if (pass.remarks.empty())
        return line + "nothing is forced, so the search ends.";
    else
        line += "nothing is forced";
    for (const Remark& remark : pass.remarks)
        line += "; " + remarkInBrief(remark);
    return line + ".";
}

std::string key(const Report& read, const std::string& numbered = {})
{
    std::string section = "<section class=\"worksheet-key\" aria-label=\"The key\">\n<h1>The key"
        + (numbered.empty() ? "" : " to " + numbered) + ": " + rangeName(read) + "</h1>\n<p>"
        + markupEscaped(pairingFoundText(read)) + "</p>\n";
    if (read.paired) {
        section += "<div class=\"key-pairing\">\n"
            + circleOfNumbers(read, KeyCircle, "The pairing found, drawn on the circle", true)
            + "<div>\n<h2>The couples</h2>\n<ul class=\"key-couples\">\n";
        for (const Couple& couple : finalCouples(read)) {
            section += "<li>" + std::to_string(couple.x) + " + " + std::to_string(couple.y) + " = "
                + std::to_string(couple.x + couple.y) + "</li>\n";
        }
        section += "</ul>\n</div>\n</div>\n";
    }
    section += "<h2>The passes in brief</h2>\n<ul class=\"key-passes\">\n";
    for (const Pass& pass : read.passes)
        section += "<li>" + passInBrief(pass) + "</li>\n";
    return section + "</ul>\n</section>\n";
}

}  // namespace

std::string worksheetMarkup(const Report& read)
{
    return "<div class=\"worksheet\">\n" + sheet(read) + key(read) + "</div>\n";
}

std::string classSetMarkup(const std::vector<Report>& reads)
{
    const std::string of = " of " + std::to_string(reads.size());
    std::string sheets;
    std::string keys;
    for (std::size_t at = 0; at < reads.size(); ++at) {
        sheets += sheet(reads[at], "Worksheet " + std::to_string(at + 1) + of);
        keys += key(reads[at], "worksheet " + std::to_string(at + 1));
    }
    return "<div class=\"worksheet class-set\">\n" + sheets + keys + "</div>\n";
}

}  // namespace koravel
